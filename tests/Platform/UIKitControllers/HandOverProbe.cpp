// A stand-in application for the single-instance tests: it reports what its delegate is told.
#include "UIKit/Application.h"
#include "UIKit/ApplicationDelegate.h"
#include "UIKit/InterfaceRegistry.h"

#include <cstdio>
#include <string>

namespace {

// Output to a pipe is normally held back until a buffer fills. Without the flush, a test waiting
// for this line would wait in vain while the probe runs on.
void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class ProbeDelegate final : public UIKit::Object, public UIKit::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(
        UIKit::Application&, const Foundation::Value& options) override
    {
        // Without a URL the line ends after the space, which the reading side trims away.
        report("launched " + options[UIKit::UIApplicationLaunchOptionsURLKey].text());
        return true;
    }
    bool openURL(UIKit::Application&, const Foundation::Value& url, const Foundation::Value&,
        const Foundation::Value&) override
    {
        report("openURL " + url.text());
        return true;
    }
    void applicationWillTerminate(UIKit::Application&) override { report("terminate"); }
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before applicationMain, which gets the delegate only by its name.
    UIKit::InterfaceRegistry::shared().registerClass<ProbeDelegate>("ProbeDelegate", "");
    return UIKit::applicationMain(argc, argv, nullptr, "ProbeDelegate");
}
