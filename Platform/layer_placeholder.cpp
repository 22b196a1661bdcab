// Stands in for a layer folder that has no sources yet.
namespace {
[[maybe_unused]] constexpr int layerPlaceholder = 0;
}
