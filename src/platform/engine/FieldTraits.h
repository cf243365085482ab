/*
 * Turns JSON values into typed component fields and prints such fields back as text, with one
 * specialization of FieldTraits per kind of field. Read checks the JSON kind, reports a misfit
 * through the context in ReadArgs and returns false; Name and Plural give the wording of those
 * messages. Plain values are stored during Read, while object and component references are handed
 * to Defer and stored when the context runs the resolution. Arrays build on the traits of their
 * element type and pass the field's key down to them.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include <glm/glm.hpp>

#include "platform/engine/Array.h"
#include "platform/engine/DataPath.h"
#include "platform/engine/LoadContext.h"
#include "platform/engine/Object.h"
#include "platform/engine/Types.h"
#include "platform/engine/ValueText.h"

namespace platform {

// Where a value being read comes from: errors name the path, and deferred reference
// resolutions are keyed by the field so that a later override replaces them.
struct ReadArgs {
    LoadContext& ctx;
    DataPath path;  // spelled only when a problem names it
    // Identifies the field to Defer; the elements of an array carry the key of the whole array
    // field.
    const void* key;
    // The returned args refer to these, so they are used while these live.
    ReadArgs At(std::string suffix) const { return {ctx, path.With(std::move(suffix)), key}; }
    bool Fail(const std::string& expected, const Json& found) const {
        ctx.Error(path, "expected " + expected + ", found " + JsonKindName(found));
        return false;
    }
};

// How one field type is read from scene data and printed for the runner.
template <class T>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static std::string Name() { return "a bool"; }
    static std::string Plural() { return "bools"; }
    static bool Read(const Json& j, bool& out, const ReadArgs& a) {
        if (!j.is_boolean()) return a.Fail(Name(), j);
        out = j.get<bool>();
        return true;
    }
    static std::string Text(bool v) { return v ? "true" : "false"; }
};

// A number written with a fraction, such as 3.0, is not an integer to the JSON library and is
// refused, not rounded.
template <>
struct FieldTraits<int> {
    static std::string Name() { return "an integer"; }
    static std::string Plural() { return "integers"; }
    static bool Read(const Json& j, int& out, const ReadArgs& a) {
        if (!j.is_number_integer()) return a.Fail(Name(), j);
        // Read as 64 bits so that the range test comes before the narrowing: 2147483648 is one
        // past INT32_MAX and is reported, not turned into a negative int.
        long long v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) {
            a.ctx.Error(a.path, "integer " + std::to_string(v) + " is outside 32 bits");
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    static std::string Text(int v) { return std::to_string(v); }
};

template <>
struct FieldTraits<float> {
    static std::string Name() { return "a real"; }
    static std::string Plural() { return "reals"; }
    static bool Read(const Json& j, float& out, const ReadArgs& a) {
        // Integers count as numbers here, so 3 is read as 3.0.
        if (!j.is_number()) return a.Fail(Name(), j);
        out = j.get<float>();
        return true;
    }
    static std::string Text(float v) { return FormatReal(v); }
};

template <>
struct FieldTraits<std::string> {
    static std::string Name() { return "a text"; }
    static std::string Plural() { return "texts"; }
    static bool Read(const Json& j, std::string& out, const ReadArgs& a) {
        if (!j.is_string()) return a.Fail(Name(), j);
        out = j.get<std::string>();
        return true;
    }
    static std::string Text(const std::string& v) { return FormatText(v); }
};

namespace detail {
// The type's name is spelled only for a problem: some are too long to be kept without
// an allocation, and a scene reads thousands of these.
inline bool ReadReals(const Json& j, float* out, size_t minCount, size_t maxCount, std::string (*name)(),
                      const ReadArgs& a) {
    // Entries of out past the array's size are not touched, so the caller fills them with defaults
    // first. A bad element can leave earlier entries already written, which is why the callers
    // pass a local buffer and copy it only on success.
    if (!j.is_array()) return a.Fail(name(), j);
    const Json::array_t& items = j.get_ref<const Json::array_t&>();
    if (items.size() < minCount || items.size() > maxCount) return a.Fail(name(), j);
    for (size_t i = 0; i < items.size(); ++i) {
        // The message gives the path and expected form of the whole value but the kind of the bad
        // element: for [1, "x"] it reports a string as found.
        if (!items[i].is_number()) return a.Fail(name(), items[i]);
        out[i] = items[i].get<float>();
    }
    return true;
}
}  // namespace detail

template <>
struct FieldTraits<glm::vec2> {
    static std::string Name() { return "a pair of reals"; }
    static std::string Plural() { return "pairs of reals"; }
    static bool Read(const Json& j, glm::vec2& out, const ReadArgs& a) {
        float v[2] = {0, 0};
        if (!detail::ReadReals(j, v, 2, 2, &Name, a)) return false;
        out = {v[0], v[1]};
        return true;
    }
    static std::string Text(const glm::vec2& v) { return FormatVec(v); }
};

template <>
struct FieldTraits<glm::vec3> {
    static std::string Name() { return "a vector of 2 or 3 reals"; }
    static std::string Plural() { return "vectors"; }
    static bool Read(const Json& j, glm::vec3& out, const ReadArgs& a) {
        // The third entry stays 0 when only two are given: [4, 5] becomes (4, 5, 0).
        float v[3] = {0, 0, 0};
        if (!detail::ReadReals(j, v, 2, 3, &Name, a)) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
    static std::string Text(const glm::vec3& v) { return FormatVec(v); }
};

template <>
struct FieldTraits<Color> {
    static std::string Name() { return "a colour of 3 or 4 reals"; }
    static std::string Plural() { return "colours"; }
    static bool Read(const Json& j, Color& out, const ReadArgs& a) {
        // Three entries are the minimum, so only the last default can survive: [0.2, 0.4, 0.6]
        // becomes (0.2, 0.4, 0.6, 1).
        float v[4] = {1, 1, 1, 1};
        if (!detail::ReadReals(j, v, 3, 4, &Name, a)) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static std::string Text(const Color& c) { return FormatColor(c); }
};

// Name lists the engine checks references against (sprites, templates, layers).
bool KnownSprite(Engine& engine, const std::string& name);
bool KnownTemplate(Engine& engine, const std::string& name);
int LayerIndex(Engine& engine, const std::string& name);  // -1 when unknown

template <>
struct FieldTraits<Sprite> {
    static std::string Name() { return "a sprite name"; }
    static std::string Plural() { return "sprites"; }
    static bool Read(const Json& j, Sprite& out, const ReadArgs& a) {
        // Null clears the field, while an unknown name fails and leaves the field as it was.
        if (j.is_null()) {
            out = {};
            return true;
        }
        if (!j.is_string()) return a.Fail(Name(), j);
        std::string name = j.get<std::string>();
        if (!KnownSprite(a.ctx.GetEngine(), name)) {
            a.ctx.Error(a.path, "no sprite named \"" + name + "\"");
            return false;
        }
        out = {name};
        return true;
    }
    static std::string Text(const Sprite& s) { return s.Empty() ? "none" : FormatText(s.name); }
};

template <>
struct FieldTraits<TemplateRef> {
    static std::string Name() { return "a template name"; }
    static std::string Plural() { return "template names"; }
    static bool Read(const Json& j, TemplateRef& out, const ReadArgs& a) {
        if (j.is_null()) {
            out = {};
            return true;
        }
        if (!j.is_string()) return a.Fail(Name(), j);
        std::string name = j.get<std::string>();
        // Only the name is stored, so this lookup is where a misspelt template is reported with
        // its path.
        if (!KnownTemplate(a.ctx.GetEngine(), name)) {
            a.ctx.Error(a.path, "no template named \"" + name + "\"");
            return false;
        }
        out = {name};
        return true;
    }
    static std::string Text(const TemplateRef& t) { return t.Empty() ? "none" : FormatText(t.name); }
};

template <>
struct FieldTraits<LayerMask> {
    static std::string Name() { return "a layer mask (an array of layer names)"; }
    static std::string Plural() { return "layer masks"; }
    static bool Read(const Json& j, LayerMask& out, const ReadArgs& a) {
        // An integer is taken as the raw bits without a check against the known layers; -1 sets
        // all 32.
        if (j.is_number_integer()) {
            out.bits = static_cast<uint32_t>(j.get<long long>());
            return true;
        }
        if (!j.is_array()) return a.Fail(Name(), j);
        // Collected in a local mask, so a bad entry leaves out unchanged. Each name adds the bit
        // of its index: layers 0 and 3 add 1 and 8. Naming a layer twice changes nothing.
        LayerMask m;
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_string()) return a.At("[" + std::to_string(i) + "]").Fail("a layer name", j[i]);
            int layer = LayerIndex(a.ctx.GetEngine(), j[i].get<std::string>());
            if (layer < 0) {
                a.ctx.Error(a.path + "[" + std::to_string(i) + "]", "no layer named \"" + j[i].get<std::string>() + "\"");
                return false;
            }
            m.bits |= 1u << layer;
        }
        out = m;
        return true;
    }
    static std::string Text(const LayerMask& m) { return std::to_string(m.bits); }
};

template <>
struct FieldTraits<ObjectRef> {
    static std::string Name() { return "an object reference"; }
    static std::string Plural() { return "object references"; }
    static bool Read(const Json& j, ObjectRef& out, const ReadArgs& a) {
        if (j.is_null()) {
            out = {};
            return true;
        }
        if (!j.is_string()) return a.Fail(Name(), j);
        std::string ref = j.get<std::string>();
        LoadContext* ctx = &a.ctx;
        // The closure may run after this call has returned, so it takes the text and a KeptPath by
        // value. It holds the context and the field by address: both must stay where they are
        // until the resolution has run or been dropped.
        KeptPath path(a.path);
        ObjectRef* target = &out;
        a.ctx.Defer(a.key, [ctx, ref, path = std::move(path), target] {
            if (Object* o = ctx->ResolveObject(ref, path)) *target = ObjectRef(o);
        });
        // True means the reference was handed over, not that it was found. A name that fails to
        // resolve is reported through the context, and the field keeps the value it had.
        return true;
    }
    static std::string Text(const ObjectRef& r) { return FormatText(r.Name()); }
    // Gives null for an empty reference and for a removed object, since Get goes through the
    // shared handle.
    static Object* Follow(const ObjectRef& r) { return r.Get(); }
};

template <class C>
struct FieldTraits<Ref<C>> {
    static std::string Name() { return "a reference to a " + ComponentTypeName<C>(); }
    static std::string Plural() { return "references to " + ComponentTypeName<C>(); }
    static bool Read(const Json& j, Ref<C>& out, const ReadArgs& a) {
        if (j.is_null()) {
            out = {};
            return true;
        }
        if (!j.is_string()) return a.Fail(Name(), j);
        std::string ref = j.get<std::string>();
        LoadContext* ctx = &a.ctx;
        KeptPath path(a.path);
        Ref<C>* target = &out;
        a.ctx.Defer(a.key, [ctx, ref, path = std::move(path), target] {
            Object* o = ctx->ResolveObject(ref, path);
            if (!o) return;
            // The data names only the object; which component to take follows from the field's
            // type C. If the object has none, the field keeps its former value.
            C* c = o->GetComponent<C>();
            if (!c) {
                ctx->Error(path.Spell(), "object \"" + o->Name() + "\" has no " + ComponentTypeName<C>());
                return;
            }
            *target = Ref<C>(c);
        });
        return true;
    }
    static std::string Text(const Ref<C>& r) { return FormatText(r.Name()); }
    static Object* Follow(const Ref<C>& r) {
        C* c = r.Get();
        return c ? &static_cast<Component*>(c)->GetObject() : nullptr;
    }
};

template <class E>
struct FieldTraits<Array<E>> {
    static std::string Name() { return "an array of " + FieldTraits<E>::Plural(); }
    static std::string Plural() { return "arrays of " + FieldTraits<E>::Plural(); }
    static bool Read(const Json& j, Array<E>& out, const ReadArgs& a) {
        if (!j.is_array()) return a.Fail(Name(), j);
        // Sized once before any element is read, because a reference element hands the address of
        // its slot to Defer; growing the storage during the loop could leave those addresses
        // dangling. The old contents are gone even if an element then fails.
        out.Items().assign(j.size(), E{});
        bool ok = true;
        // The call to Read stands before "&& ok", so the elements after a bad one are still read
        // and their problems reported too.
        for (size_t i = 0; i < j.size(); ++i)
            ok = FieldTraits<E>::Read(j[i], out.Items()[i], ReadArgs{a.ctx, DataPath::Index(a.path, "", i), a.key}) && ok;
        return ok;
    }
    static std::string Text(const Array<E>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.Items().size(); ++i) {
            if (i) s += ", ";
            s += FieldTraits<E>::Text(v.Items()[i]);
        }
        return s + "]";
    }
};

// A bound call: {"target": "Obj", "component": "Type", "operation": "Op", "args": [..]}.
// The component and operation are checked when the target is resolved.
bool ReadCall(const Json& j, Call& out, const ReadArgs& a);

template <>
struct FieldTraits<Call> {
    static std::string Name() { return "a call ({target, component, operation, args})"; }
    static std::string Plural() { return "calls"; }
    static bool Read(const Json& j, Call& out, const ReadArgs& a) { return ReadCall(j, out, a); }
    // The arguments are left out of the text, so two calls that differ only in args print alike.
    static std::string Text(const Call& c) {
        return FormatText(c.target.Name() + "." + c.component + "." + c.operation);
    }
};

// Holds for types whose traits have a Follow, which here are ObjectRef and Ref, and not for arrays
// of them.
template <class T>
concept Followable = requires(const T& v) { FieldTraits<T>::Follow(v); };

// Whether reading a value of the type may defer a resolution keyed by its field: every
// reference (what can be followed resolves once the scene is built) and a call (its
// target), alone or in arrays. Reading such a field again drops the old resolution.
template <class T>
struct MayDefer : std::bool_constant<Followable<T>> {};
// Call has no Follow, so it needs an entry of its own.
template <>
struct MayDefer<Call> : std::true_type {};
// Takes the element's answer at any nesting: an array of arrays of ObjectRef may defer, an array
// of int may not.
template <class E>
struct MayDefer<Array<E>> : MayDefer<E> {};

}  // namespace platform
