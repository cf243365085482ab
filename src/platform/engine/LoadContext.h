#pragma once
#include <functional>
#include <string>

#include "platform/engine/DataPath.h"
#include "platform/engine/Types.h"

namespace platform {

class Object;
class Engine;

// What reading field values needs: a place for errors (with the path inside the file),
// reference resolution once every object exists, and the content's name lists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual Engine& GetEngine() = 0;
    virtual void Error(const std::string& path, const std::string& message) = 0;
    // Runs the resolution once all objects of the scene (or the created tree) exist.
    // The key is the field being read: reading it again drops what it deferred before.
    virtual void Defer(const void* key, std::function<void()> resolve) = 0;
    virtual void CancelDeferred(const void* key) = 0;
    // Finds the object a reference names, seen from the object being loaded; reports (at
    // the path) and returns nullptr when there is none.
    virtual Object* ResolveObject(const std::string& reference, const KeptPath& path) = 0;
};

}  // namespace platform
