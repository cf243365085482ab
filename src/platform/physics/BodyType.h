#pragma once
#include <string>

#include "platform/engine/FieldTraits.h"

namespace platform {

// How a body moves: pushed by forces and contacts, moved only by its velocity or by
// code, or not at all. Scene data writes it as text so that a typo is a load error.
enum class BodyType { Dynamic, Kinematic, Static };

template <>
struct FieldTraits<BodyType> {
    static std::string Name() { return "a body type (\"dynamic\", \"kinematic\" or \"static\")"; }
    static std::string Plural() { return "body types"; }
    static bool Read(const Json& j, BodyType& out, const ReadArgs& a) {
        if (!j.is_string()) return a.Fail(Name(), j);
        const std::string text = j.get<std::string>();
        if (text == "dynamic") out = BodyType::Dynamic;
        else if (text == "kinematic") out = BodyType::Kinematic;
        else if (text == "static") out = BodyType::Static;
        else {
            a.ctx.Error(a.path, "expected \"dynamic\", \"kinematic\" or \"static\", found \"" + text + "\"");
            return false;
        }
        return true;
    }
    static std::string Text(BodyType t) {
        return t == BodyType::Dynamic ? "dynamic" : t == BodyType::Kinematic ? "kinematic" : "static";
    }
};

}  // namespace platform
