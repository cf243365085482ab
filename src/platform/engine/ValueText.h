#pragma once
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Types.h"

namespace platform {

// The one text form in which the runner prints and reads values.
std::string FormatReal(float v);  // shortest form that reads back to the same float
std::string FormatText(const std::string& s);  // in double quotes when it holds blanks
std::string FormatVec(const glm::vec2& v);
std::string FormatVec(const glm::vec3& v);
std::string FormatColor(const Color& c);
std::string FormatEuler(const glm::quat& q);  // degrees, each in [0, 360)

// Rotations from and to Euler angles in degrees: about z, then x, then y.
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);

// Reads a value written in the runner's form into JSON: numbers, true/false,
// "quoted" or bare texts, (x, y[, z[, w]]) and [a, b, c] as arrays. Nullopt when malformed.
std::optional<Json> ParseValueText(const std::string& text);

// The kind of a JSON value as an error message names it ("a text", "an array").
std::string JsonKindName(const Json& j);

}  // namespace platform
