#pragma once

namespace UIKit {

// The root of the objects that are not views: what an interface file may hold besides views
// (delegates, controllers, bar items).
class Object {
public:
    virtual ~Object() = default;
};

} // namespace UIKit
