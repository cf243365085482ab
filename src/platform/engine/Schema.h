/*
 * Turns typed members and methods of a component class into type-erased entries of its
 * ComponentType, so that other code can read, write, show and call them by name with JSON or plain
 * reals. Each call on a Schema wraps a member pointer in lambdas that cast the Component back to
 * C, and FieldTraits supplies the conversion for the value's type. Which optional functions an
 * entry gets is decided at compile time from the type; one that does not apply stays empty. The
 * lambdas hold member pointers and names but not the Schema, so it can go once the description is
 * done.
 */
#pragma once
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/ComponentType.h"
#include "platform/engine/FieldTraits.h"

namespace platform {

// Tells Field whether a member is an Array, and if so gives the type of its entries for the
// per-entry functions.
template <class E>
struct IsArray : std::false_type {};
template <class E>
struct IsArray<Array<E>> : std::true_type {
    using Element = E;
};

// The types read from reals, and how many reals each takes: the same values as
// FieldTraits<T>::Read makes of a number (count 1) or an array of `count` numbers.
template <class T>
struct FromReals : std::false_type {};
// Each Make checks the count before it touches out, so a wrong count leaves the target as it was.
template <>
struct FromReals<float> : std::true_type {
    static bool Make(const float* v, int count, float& out) {
        if (count != 1) return false;
        out = v[0];
        return true;
    }
};
template <>
struct FromReals<glm::vec2> : std::true_type {
    static bool Make(const float* v, int count, glm::vec2& out) {
        if (count != 2) return false;
        out = {v[0], v[1]};
        return true;
    }
};
template <>
struct FromReals<glm::vec3> : std::true_type {
    // Two reals are enough, with z set to 0: {4, 5} gives (4, 5, 0).
    static bool Make(const float* v, int count, glm::vec3& out) {
        if (count < 2 || count > 3) return false;
        out = {v[0], v[1], count == 3 ? v[2] : 0.0f};
        return true;
    }
};
template <>
struct FromReals<Color> : std::true_type {
    // Three reals give an opaque colour: {1, 0, 0} becomes (1, 0, 0, 1).
    static bool Make(const float* v, int count, Color& out) {
        if (count < 3 || count > 4) return false;
        out = {v[0], v[1], v[2], count == 4 ? v[3] : 1.0f};
        return true;
    }
};

// The one declaration of a component's editor fields and named operations:
//   static void Describe(Schema<Enemy>& s) { s.Field("speed", &Enemy::speed); s.Operation("Jump", &Enemy::Jump); }
template <class C>
class Schema {
public:
    // Keeps a reference, so the ComponentType has to outlive the Schema. Entries are appended in
    // the order of the calls, and a repeated name adds a second entry.
    explicit Schema(ComponentType& type) : type_(type) {}

    // Every function stored here casts to C without a check, so it may only be given a component
    // whose class is C or derives from it.
    template <class T>
    Schema& Field(const std::string& name, T C::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<T>::Name();
        f.read = [member](Component& c, const Json& j, const ReadArgs& a) {
            T& field = static_cast<C&>(c).*member;
            // (A field of a type that never defers has nothing to cancel.)
            if constexpr (MayDefer<T>::value) a.ctx.CancelDeferred(&field);
            // The field's address is the key for a deferred reference. An earlier one under this
            // key is cancelled first, or it could resolve later and overwrite the value read now.
            ReadArgs keyed{a.ctx, a.path, &field};
            if constexpr (Followable<T> || IsArray<T>::value) {
                // References resolve into the field itself, so these read in place.
                bool ok = FieldTraits<T>::Read(j, field, keyed);
                // Told even when the read failed, as reading in place may already have changed the
                // field.
                c.OnFieldWritten();
                return ok;
            } else {
                // Read into a copy and moved back only on success, so bad data leaves the field
                // unchanged and OnFieldWritten uncalled.
                T value = field;
                if (!FieldTraits<T>::Read(j, value, keyed)) return false;
                field = std::move(value);
                c.OnFieldWritten();
                return true;
            }
        };
        f.text = [member](const Component& c) { return FieldTraits<T>::Text(static_cast<const C&>(c).*member); };
        // Only types with a FromReals specialisation get this shortcut past JSON; for the others
        // writeReals stays empty.
        if constexpr (FromReals<T>::value)
            f.writeReals = [member](Component& c, const float* v, int count) {
                T value{};
                if (!FromReals<T>::Make(v, count, value)) return false;
                static_cast<C&>(c).*member = value;
                c.OnFieldWritten();
                return true;
            };
        if constexpr (IsArray<T>::value) {
            using E = typename IsArray<T>::Element;
            f.length = [member](const Component& c) { return (static_cast<const C&>(c).*member).Length(); };
            f.entryText = [member](const Component& c, int i) {
                return FieldTraits<E>::Text((static_cast<const C&>(c).*member)[i]);
            };
            // Rewrites one entry in place. The key is the entry's own address, so only the
            // reference that this entry waited for is cancelled. The index is passed on as given,
            // so the caller keeps it below Length().
            f.readEntry = [member](Component& c, int i, const Json& j, const ReadArgs& a) {
                T& field = static_cast<C&>(c).*member;
                E& entry = field[i];
                ReadArgs keyed{a.ctx, a.path, &entry};
                a.ctx.CancelDeferred(&entry);
                bool ok = FieldTraits<E>::Read(j, entry, keyed);
                c.OnFieldWritten();
                return ok;
            };
            if constexpr (Followable<E>)
                f.follow = [member](const Component& c, int i) {
                    return FieldTraits<E>::Follow((static_cast<const C&>(c).*member)[i]);
                };
        } else if constexpr (Followable<T>) {
            // A single reference has no entries, so the index is ignored.
            f.follow = [member](const Component& c, int) { return FieldTraits<T>::Follow(static_cast<const C&>(c).*member); };
        }
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // A read-only or read-write value shown through accessors.
    template <class T>
    Schema& Property(const std::string& name, T (C::*getter)() const, void (C::*setter)(T) = nullptr) {
        PropertyInfo p;
        p.name = name;
        p.text = [getter](const Component& c) { return FieldTraits<std::decay_t<T>>::Text((static_cast<const C&>(c).*getter)()); };
        // Without a setter both read and writeReals stay empty, which is what marks the property
        // as read-only.
        if (setter)
            p.read = [setter](Component& c, const Json& j, const ReadArgs& a) {
                // Starts from a default value, not the current one as Field does, and the setter
                // runs only if the read succeeds.
                std::decay_t<T> v{};
                if (!FieldTraits<std::decay_t<T>>::Read(j, v, a)) return false;
                (static_cast<C&>(c).*setter)(v);
                return true;
            };
        if constexpr (FromReals<std::decay_t<T>>::value)
            if (setter)
                p.writeReals = [setter](Component& c, const float* v, int count) {
                    std::decay_t<T> value{};
                    if (!FromReals<std::decay_t<T>>::Make(v, count, value)) return false;
                    (static_cast<C&>(c).*setter)(value);
                    return true;
                };
        type_.properties.push_back(std::move(p));
        return *this;
    }

    // The argument types come from the method's signature, with const and references stripped so
    // that values can be stored and named.
    template <class... Args>
    Schema& Operation(const std::string& name, void (C::*method)(Args...)) {
        OperationInfo op;
        op.name = name;
        op.argTypes = {FieldTraits<std::decay_t<Args>>::Name()...};
        op.call = [method, name](Component& c, const std::vector<Json>& args, const ReadArgs& a) {
            // The count has to match exactly, as there are no default arguments; otherwise the
            // error is reported and the method is not called.
            if (args.size() != sizeof...(Args)) {
                a.ctx.Error(a.path, name + " takes " + std::to_string(sizeof...(Args)) + " argument(s), given " +
                                        std::to_string(args.size()));
                return;
            }
            Invoke(static_cast<C&>(c), method, args, a, std::index_sequence_for<Args...>{});
        };
        type_.operations.push_back(std::move(op));
        return *this;
    }

    // The class's code creates this template by name.
    Schema& Creates(const std::string& templateName) {
        // SceneReach follows these names whenever it meets a component of this type, so the
        // template's own texts are found although no data file names it.
        type_.creates.push_back(templateName);
        return *this;
    }

private:
    // The index sequence pairs each argument with its slot: for two arguments, args[0] fills
    // values<0> and args[1] fills values<1>.
    template <class... Args, size_t... I>
    static void Invoke(C& c, void (C::*method)(Args...), const std::vector<Json>& args, const ReadArgs& a,
                       std::index_sequence<I...>) {
        std::tuple<std::decay_t<Args>...> values;
        // Read stands before "&& ok", so the arguments after a bad one are still read and can
        // report their own errors. The paths count from 1, and with no arguments ok stays true.
        bool ok = true;
        ((ok = FieldTraits<std::decay_t<Args>>::Read(args[I], std::get<I>(values),
                                                     a.At(" argument " + std::to_string(I + 1))) &&
               ok),
         ...);
        // All or nothing: one bad argument and the method is not called.
        if (!ok) return;
        (c.*method)(std::get<I>(values)...);
    }

    ComponentType& type_;
};

}  // namespace platform
