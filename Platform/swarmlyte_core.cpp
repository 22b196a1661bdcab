// The umbrella library's own translation unit: everything lives in the layer libraries it links.
namespace {
[[maybe_unused]] constexpr int swarmlyteCore = 0;
}
