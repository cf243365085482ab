/*
 * Turns scene and template JSON into engine objects, collecting errors with their place in the
 * data instead of stopping at the first. A scene's list goes through BuildRootEntry, which spreads
 * group templates and hands the rest to BuildEntry; that creates the object, or builds its
 * template, and ApplyEntry then sets values, components and children, recursing. While fields are
 * read, self_ is the object they belong to and scope_ the tree its references search first, and
 * Defer stores both. Finish has to run after building, since references are resolved only there,
 * once the objects they name exist.
 */
#include "platform/engine/SceneBuilder.h"


#include "platform/engine/DataPath.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldTraits.h"

#include <string_view>

namespace platform {

namespace {
// A scene entry starts at depth 0 and each template placed goes one deeper, so sixteen can nest
// and a further one is an error. Without the limit a template that places itself would recurse
// until the stack ran out.
constexpr int kMaxTemplateDepth = 16;

// Searches depth first and counts the root itself, so a parent wins over a descendant of the same
// name and an earlier child's whole subtree over a later child.
Object* FindInTree(Object& root, const std::string& name) {
    if (root.Name() == name) return &root;
    for (auto& c : root.Children())
        if (Object* o = FindInTree(*c, name)) return o;
    return nullptr;
}

// The pointer looks into the given JSON and lasts only as long as that does.
const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace

// An entry's keys, found in one pass over it.
struct SceneBuilder::Entry {
    // Null means the key was not given. A value of the wrong kind is still kept here, and whoever
    // applies it reports it. The pointers look into the entry, which has to outlive this.
    const Json *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr, *position = nullptr,
               *rotation = nullptr, *scale = nullptr, *keep = nullptr, *components = nullptr, *children = nullptr,
               *templ = nullptr, *fields = nullptr, *overrides = nullptr;

    // Keys an entry does not take are reported at `unknownAt` when it is given.
    Entry(SceneBuilder& b, const Json& e, const DataPath* unknownAt) {
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string_view k = it.key();  // compared by length first
            const Json* v = &it.value();
            if (k == "name") name = v;
            else if (k == "tag") tag = v;
            else if (k == "layer") layer = v;
            else if (k == "active") active = v;
            else if (k == "position") position = v;
            else if (k == "rotation") rotation = v;
            else if (k == "scale") scale = v;
            else if (k == "keep") keep = v;
            else if (k == "components") components = v;
            else if (k == "children") children = v;
            else if (k == "template") templ = v;
            else if (k == "fields") fields = v;
            else if (k == "overrides") overrides = v;
            else if (k != "comment" && unknownAt) b.Error(*unknownAt + "." + it.key(), "unknown key");
        }
    }
};

void SceneBuilder::Error(const std::string& path, const std::string& message) {
    errors_.push_back(path + ": " + message);
}

void SceneBuilder::Defer(const void* key, std::function<void()> resolve) {
    // self_ and scope_ will have changed by the time the resolution runs, so their present values
    // go with it and Finish puts them back.
    deferred_.push_back({key, self_, scope_, std::move(resolve)});
    deferredKeys_.insert(key);
}

void SceneBuilder::CancelDeferred(const void* key) {
    // The key set answers the usual case, a field that deferred nothing, without walking the whole
    // list.
    if (deferredKeys_.erase(key) == 0) return;
    std::erase_if(deferred_, [key](const Deferred& d) { return d.key == key; });
}

Object* SceneBuilder::FindAnyNamed(const std::string& name) {
    // A walk of the whole tree pays for itself only over many lookups.
    constexpr int kSearchesFirst = 4;
    // Outside Finish the engine is asked every time. Within it the first four lookups go to the
    // engine too, and the fifth builds the map.
    if (!useNamed_ || ++searches_ <= kSearchesFirst) return engine_.FindAny(name);
    // A resolution may change the tree, so the map is trusted only for the structure version it
    // was built at.
    if (named_.empty() || namedVersion_ != engine_.StructureVersion()) {
        named_.clear();
        auto add = [this](auto& self, Object& o) -> void {
            named_.try_emplace(o.Name(), &o);  // the first in scene order stays
            for (auto& child : o.Children()) self(self, *child);
        };
        for (auto& root : engine_.Roots()) add(add, *root);
        namedVersion_ = engine_.StructureVersion();
    }
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second;
}

// Tries the narrowest meaning first: "." is the object being loaded, then comes the scope's tree,
// then the whole engine. A leading slash skips the scope, which reaches an object outside a
// template that has one of the same name inside.
Object* SceneBuilder::ResolveObject(const std::string& ref, const KeptPath& path) {
    if (ref == "." && self_) return self_;
    // The search starts at the second character so that a leading slash does not count: "/Enemy"
    // is a single name, "/Canvas/Title" a path.
    const bool isPath = ref.find('/', 1) != std::string::npos;
    if (!ref.empty() && ref[0] == '/') {
        const std::string rest = ref.substr(1);
        if (Object* o = isPath ? engine_.FindAny(rest) : FindAnyNamed(rest)) return o;
    } else {
        if (scope_) {
            // A path is followed from the scope's children down, while a single name may match at
            // any depth and may be the scope itself.
            Object* o = isPath ? scope_->FindChild(ref) : FindInTree(*scope_, ref);
            if (o) return o;
        }
        if (Object* o = isPath ? engine_.FindAny(ref) : FindAnyNamed(ref)) return o;
    }
    // With lenientReferences_ set, a missing object is not reported, but the caller still gets
    // null and has to handle it.
    if (!lenientReferences_) Error(path.Spell(), "no object named \"" + ref + "\"");
    return nullptr;
}

void SceneBuilder::Finish() {
    useNamed_ = true;
    searches_ = 0;
    // Resolutions may defer more (a call's target, then its checks), so loop until done.
    while (!deferred_.empty()) {
        std::vector<Deferred> batch;
        // Resolutions can call Defer, which would grow the list while it is being walked; swapped
        // out, the batch stays still and new entries wait for the next round.
        batch.swap(deferred_);
        deferredKeys_.clear();
        for (auto& d : batch) {
            self_ = d.self;
            scope_ = d.scope;
            d.resolve();
        }
    }
    // Both are left at the last resolution's objects, so they are cleared for whatever is read
    // next. The map goes as well, since it holds plain pointers to objects that may be removed
    // later.
    self_ = scope_ = nullptr;
    useNamed_ = false;
    named_.clear();
}

void SceneBuilder::BuildScene(const Json& scene, const std::string& file) {
    if (!scene.is_object()) {
        Error(file, "expected an object with \"objects\", found " + JsonKindName(scene));
        return;
    }
    // Unknown keys are reported but do not stop the build.
    for (auto& [key, v] : scene.items())
        if (key != "objects" && key != "comment") Error(file + ": " + key, "unknown key");
    // A scene without "objects" is valid and builds nothing.
    if (!scene.contains("objects")) return;
    const Json& objects = scene["objects"];
    if (!objects.is_array()) {
        Error(file + ": objects", "expected an array of objects, found " + JsonKindName(objects));
        return;
    }
    const DataPath fileAt(file);
    for (size_t i = 0; i < objects.size(); ++i) BuildRootEntry(objects[i], DataPath::Index(fileAt, ": objects", i), 0);
}

// The key alone decides; whether its value is an array is checked by PlaceGroup, which can name
// the template's file in the error.
bool SceneBuilder::IsGroup(const Json& data) { return data.is_object() && data.contains("objects"); }

// Only group templates are handled here, because they yield several roots where BuildEntry returns
// one object. Everything else, including an entry that is no object or names a missing template,
// falls through to BuildEntry, which reports it. That is why the error text from the lookup is not
// used here.
void SceneBuilder::BuildRootEntry(const Json& e, const DataPath& where, int depth) {
    const Json* t = e.is_object() ? Member(e, "template") : nullptr;
    if (t && t->is_string()) {
        const std::string& name = t->get_ref<const std::string&>();
        std::string error;
        const Json* data = engine_.GetContent().Template(name, error);
        if (data && IsGroup(*data)) {
            if (depth >= kMaxTemplateDepth) {
                Error(where + ".template", "templates nest too deep (a template placing itself?)");
                return;
            }
            PlaceGroup(name, *data, e, where, depth);
            return;
        }
    }
    if (Object* o = BuildEntry(e, nullptr, where, nullptr, depth)) roots_.push_back(o);
}

// Builds each of the group's objects as a root of its own, then applies the placement's overrides
// to them. The placement has no object of its own to carry a name or position, so keys for those
// are errors.
void SceneBuilder::PlaceGroup(const std::string& name, const Json& data, const Json& placement,
                              const DataPath& where, int depth) {
    const std::string relative = "templates/" + name + ".json";
    const DataPath file = DataPath::File(engine_.GetContent(), relative, "");
    for (auto& [key, v] : placement.items())
        if (key != "template" && key != "overrides" && key != "comment")
            Error(where + "." + key, "a group of objects takes only \"overrides\"");
    for (auto& [key, v] : data.items())
        if (key != "objects" && key != "comment") Error(file + ": " + key, "unknown key");
    const Json& objects = data["objects"];
    if (!objects.is_array()) {
        Error(file + ": objects", "expected an array of objects, found " + JsonKindName(objects));
        return;
    }
    // Roots from here on belong to this group, those of groups nested in it included. With three
    // roots built before, first is 3 and an override cannot reach indices 0 to 2, even if one has
    // the right name.
    const size_t first = roots_.size();
    for (size_t i = 0; i < objects.size(); ++i)
        BuildRootEntry(objects[i], DataPath::File(engine_.GetContent(), relative, ": objects", i), depth + 1);
    const Json* overrides = Member(placement, "overrides");
    if (!overrides) return;
    const Json& ov = *overrides;
    if (!ov.is_object()) {
        Error(where + ".overrides", "expected an object of object paths, found " + JsonKindName(ov));
        return;
    }
    // A path starts at one of the group's roots: "Canvas/PanelBanner/Title", "Enemy".
    for (auto& [path, entry] : ov.items()) {
        const DataPath at = DataPath::Then(where, ".overrides.", path);
        auto slash = path.find('/');
        // "Canvas/PanelBanner/Title" splits into the root "Canvas" and the child path
        // "PanelBanner/Title". "Enemy" has no slash, so substr takes all of it and the root itself
        // is the target.
        std::string head = path.substr(0, slash);
        Object* root = nullptr;
        for (size_t i = first; i < roots_.size() && !root; ++i)
            if (roots_[i]->Name() == head) root = roots_[i];
        Object* target = root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
        if (!target) {
            Error(at, "no object \"" + path + "\" in the group \"" + name + "\"");
            continue;
        }
        // The root is passed as the scope, so names in the override are looked for under that root
        // before the rest of the scene.
        ApplyOverride(*target, entry, at, root, depth);
    }
}

void SceneBuilder::ApplyOverride(Object& o, const Json& entry, const DataPath& at, Object* scope, int depth) {
    if (!entry.is_object()) {
        Error(at, "expected an object, found " + JsonKindName(entry));
        return;
    }
    const Entry keys(*this, entry, nullptr);
    // The template is refused, yet the override's other keys still apply.
    if (keys.templ) Error(at + ".template", "an override cannot place a template");
    ApplyEntry(o, keys, at, scope, depth, true);
}

void SceneBuilder::BuildTemplateAlone(const std::string& name, const DataPath& where) {
    std::string error;
    const Json* data = engine_.GetContent().Template(name, error);
    if (data && IsGroup(*data)) {
        // The placement is made up with only the "template" key, which PlaceGroup accepts, and so
        // brings no overrides.
        PlaceGroup(name, *data, Json{{"template", name}}, where, 0);
        return;
    }
    BuildTemplate(name, nullptr, where);
}

// Builds a single-object template under the parent, or as a new root when parent is null, in which
// case it joins roots_. Returns null, with the error reported, when the template is missing or is
// a group.
Object* SceneBuilder::BuildTemplate(const std::string& name, Object* parent, const DataPath& where) {
    std::string error;
    const Json* data = engine_.GetContent().Template(name, error);
    if (!data) {
        Error(where, error);
        return nullptr;
    }
    if (IsGroup(*data)) {
        Error(where, "the template \"" + name + "\" is a group of objects: only a scene's object list places it");
        return nullptr;
    }
    const std::string relative = "templates/" + name + ".json";
    // Starting at depth 1 counts this template against the nesting limit and makes BuildEntry take
    // the new object as the scope of its own references.
    Object* o = BuildEntry(*data, parent, DataPath::File(engine_.GetContent(), relative, ": root"), nullptr, 1);
    if (o && !parent) roots_.push_back(o);
    return o;
}

// Returns null only when no object could be made; a bad value inside the entry is reported and the
// object still stands. A plain entry at depth 0 without a scope keeps a null one, so references in
// scene objects search the whole scene, while those in a template look in their own tree first.
Object* SceneBuilder::BuildEntry(const Json& e, Object* parent, const DataPath& where, Object* scope, int depth) {
    if (!e.is_object()) {
        Error(where, "expected an object, found " + JsonKindName(e));
        return nullptr;
    }
    const Entry keys(*this, e, &where);

    Object* o = nullptr;
    if (keys.templ) {
        const Json& t = *keys.templ;
        if (!t.is_string()) {
            Error(where + ".template", "expected a template name, found " + JsonKindName(t));
            return nullptr;
        }
        if (depth >= kMaxTemplateDepth) {
            Error(where + ".template", "templates nest too deep (a template placing itself?)");
            return nullptr;
        }
        const std::string& name = t.get_ref<const std::string&>();
        std::string error;
        const Json* data = engine_.GetContent().Template(name, error);
        if (!data) {
            Error(where + ".template", error);
            return nullptr;
        }
        if (IsGroup(*data)) {
            Error(where + ".template", "the template \"" + name + "\" is a group of objects: only a scene's object list places it");
            return nullptr;
        }
        const std::string relative = "templates/" + name + ".json";
        // The null scope matters: passing on the caller's would make the template's references
        // search the tree it was placed in instead of its own.
        o = BuildEntry(*data, parent, DataPath::File(engine_.GetContent(), relative, ": root"), nullptr, depth + 1);
        if (!o) return nullptr;
        // The placement's own keys override the template's, seen from the built object.
        ApplyEntry(*o, keys, where, o, depth, true);
        return o;
    }
    std::string name = "Object";
    if (keys.name) {
        if (keys.name->is_string()) name = keys.name->get<std::string>();
        else Error(where + ".name", "expected a text, found " + JsonKindName(*keys.name));
    }
    // A name of the wrong kind still gives an object, called "Object", so its children are built
    // and their errors show in the same run.
    o = &engine_.BuildObject(name, parent);
    // A template's root is the scope of its own references.
    ApplyEntry(*o, keys, where, scope ? scope : (depth > 0 && !scope ? o : nullptr), depth, false);
    return o;
}

// Works for new objects and for overrides alike: only keys that are given change anything. The
// order counts: components before the fields that fill them, children before the overrides that
// find them by path.
void SceneBuilder::ApplyEntry(Object& o, const Entry& e, const DataPath& where, Object* scope, int depth,
                              bool isOverride) {
    auto vec3 = [&](const Json& value, const char* key, glm::vec3 fallback) -> glm::vec3 {
        // Starting from the fallback keeps the object's present value wherever the read sets
        // nothing.
        glm::vec3 v = fallback;
        ReadArgs a{*this, DataPath::Then(where, ".", key), nullptr};
        FieldTraits<glm::vec3>::Read(value, v, a);
        return v;
    };
    // BuildEntry has already named a new object, so the name is applied only for overrides.
    if (isOverride && e.name && e.name->is_string()) o.SetName(e.name->get<std::string>());
    else if (isOverride && e.name) Error(where + ".name", "expected a text, found " + JsonKindName(*e.name));
    if (e.tag) {
        if (e.tag->is_string()) o.SetTag(e.tag->get<std::string>());
        else Error(where + ".tag", "expected a text, found " + JsonKindName(*e.tag));
    }
    if (e.layer) {
        // A value that is no text takes the same -1 as an unknown layer name, so one check covers
        // both.
        int layer = e.layer->is_string() ? engine_.GetContent().LayerIndex(e.layer->get_ref<const std::string&>()) : -1;
        if (layer < 0) Error(where + ".layer", "expected a layer name of the settings, found " + e.layer->dump());
        else o.SetLayer(layer);
    }
    if (e.active) {
        if (e.active->is_boolean()) o.SetActive(e.active->get<bool>());
        else Error(where + ".active", "expected a bool, found " + JsonKindName(*e.active));
    }
    if (e.position) o.SetLocalPosition(vec3(*e.position, "position", o.LocalPosition()));
    // The data holds Euler angles and the object a quaternion, so the present rotation is turned
    // into angles for the fallback and the result back again.
    if (e.rotation) o.SetLocalRotation(QuatFromEuler(vec3(*e.rotation, "rotation", EulerFromQuat(o.LocalRotation()))));
    if (e.scale) o.SetLocalScale(vec3(*e.scale, "scale", o.LocalScale()));
    if (e.keep) {
        if (e.keep->is_boolean()) {
            // False does nothing, so an override cannot take back a keep its template has set.
            if (e.keep->get<bool>()) engine_.Keep(o);
        } else {
            Error(where + ".keep", "expected a bool, found " + JsonKindName(*e.keep));
        }
    }

    // Building children comes back into this method with other scopes; each call restores the one
    // it found, so the parent's later overrides still defer with their own.
    Object* savedScope = scope_;
    scope_ = scope;
    o.Reserve(e.components && e.components->is_array() ? e.components->size() : 0,
              e.children && e.children->is_array() ? e.children->size() : 0);
    if (e.components) ApplyComponents(o, *e.components, DataPath::Then(where, ".components"));
    // Here the keys are component names, and the fields go to components the object already has,
    // such as those its template gave it.
    if (e.fields) {
        const Json& f = *e.fields;
        if (!f.is_object()) Error(where + ".fields", "expected an object of component names, found " + JsonKindName(f));
        else
            for (auto it = f.begin(); it != f.end(); ++it)
                ApplyFields(o, it.key(), it.value(), DataPath::Then(where, ".fields.", it.key()));
    }
    if (e.children) {
        const Json& c = *e.children;
        if (!c.is_array()) Error(where + ".children", "expected an array of objects, found " + JsonKindName(c));
        else
            for (size_t i = 0; i < c.size(); ++i) BuildEntry(c[i], &o, DataPath::Index(where, ".children", i), scope, depth);
    }
    if (e.overrides) {
        const Json& ov = *e.overrides;
        if (!ov.is_object()) {
            Error(where + ".overrides", "expected an object of child paths, found " + JsonKindName(ov));
        } else {
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                const std::string& path = it.key();
                const Json& entry = it.value();
                const DataPath at = DataPath::Then(where, ".overrides.", path);
                // The path starts below this object, so an override can reach only descendants.
                Object* child = o.FindChild(path);
                if (!child) {
                    Error(at, "no child \"" + path + "\" in \"" + o.Name() + "\"");
                    continue;
                }
                ApplyOverride(*child, entry, at, scope, depth);
            }
        }
    }
    scope_ = savedScope;
}

void SceneBuilder::ApplyComponents(Object& o, const Json& list, const DataPath& where) {
    if (!list.is_array()) {
        Error(where, "expected an array of components, found " + JsonKindName(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const DataPath at = DataPath::Index(where, "", i);
        const Json& c = list[i];
        const Json *typeValue = nullptr, *fields = nullptr, *enabled = nullptr;
        // The first pass only notes that something is unknown; the texts for the messages are made
        // in a second pass that runs when there is something to report.
        bool unknown = false;
        if (c.is_object())
            for (auto it = c.begin(); it != c.end(); ++it) {
                const std::string_view key = it.key();
                if (key == "type") typeValue = &it.value();
                else if (key == "fields") fields = &it.value();
                else if (key == "enabled") enabled = &it.value();
                else if (key != "comment") unknown = true;
            }
        if (!typeValue || !typeValue->is_string()) {
            Error(at, "expected an object with a \"type\" text");
            continue;
        }
        if (unknown)
            for (auto& [key, v] : c.items())
                if (key != "type" && key != "fields" && key != "enabled" && key != "comment") Error(at + "." + key, "unknown key");
        const std::string& typeName = typeValue->get_ref<const std::string&>();
        const ComponentType* type = engine_.Registry().Find(typeName);
        if (!type) {
            Error(at + ".type", "unknown component \"" + typeName + "\"");
            continue;
        }
        // The component has to be on the object before its fields are read, because ApplyFields
        // finds it there by type name.
        Component& comp = engine_.AddComponent(o, *type);
        if (enabled) {
            if (enabled->is_boolean()) comp.SetEnabled(enabled->get<bool>());
            else Error(at + ".enabled", "expected a bool, found " + JsonKindName(*enabled));
        }
        if (fields) ApplyFields(o, typeName, *fields, DataPath::Then(at, ".fields"));
    }
}

// Gives back the value itself when it is no tuning reference, the content's value when it is one,
// and null once an error has been reported. The caller tells the first two apart by comparing
// addresses.
const Json* SceneBuilder::Tuned(const Json& value, const DataPath& where) {
    if (!value.is_object()) return &value;
    const Json* reference = Member(value, "tuning");
    if (!reference) return &value;
    // The reference has to stand alone: {"tuning": "a/b", "x": 1} has size 2 and is refused, since
    // nothing would say how to combine the two.
    if (!reference->is_string() || value.size() != 1) {
        Error(where, "a tuning reference is {\"tuning\": \"file/path\"}");
        return nullptr;
    }
    std::string error;
    const Json* v = engine_.GetContent().Tuning(reference->get_ref<const std::string&>(), error);
    if (!v) Error(where, error);
    return v;
}

void SceneBuilder::ApplyFields(Object& o, const std::string& typeName, const Json& fields, const DataPath& where) {
    if (!fields.is_object()) {
        Error(where, "expected an object of field values, found " + JsonKindName(fields));
        return;
    }
    Component* comp = o.FindComponent(typeName);
    if (!comp) {
        Error(where, "object \"" + o.Name() + "\" has no component \"" + typeName + "\"");
        return;
    }
    // Defer stores self_ with each reference read below, which is what lets "." mean this object
    // later on.
    Object* savedSelf = self_;
    self_ = &o;
    // (Iterated plainly: items() spells an index text for each loop it starts.)
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& name = it.key();
        const Json& value = it.value();
        const DataPath at = DataPath::Then(where, ".", name);
        const FieldInfo* f = comp->Type().FindField(name);
        if (!f) {
            Error(at, "unknown field \"" + name + "\" of " + typeName);
            continue;
        }
        const Json* v = value.is_object() ? Tuned(value, at) : &value;  // only an object can be a tuning reference
        // Tuned has already reported the problem; the field keeps its value and the next one is
        // read.
        if (!v) continue;
        if (v == &value) {
            f->read(*comp, *v, ReadArgs{*this, DataPath::Then(where, ".", name), nullptr});  // `at`, made in place
        } else {
            // A bad tuning value is the tuning file's fault: the message names that file and
            // the value's place in it, then the field that uses it.
            const std::string& reference = value["tuning"].get_ref<const std::string&>();
            f->read(*comp, *v, ReadArgs{*this, DataPath::Tuning(engine_.GetContent(), reference, at), nullptr});
        }
    }
    self_ = savedSelf;
}

// Checks what the registry can answer at once, the component, operation and argument count, and
// defers the target, whose object may not be built yet. True therefore does not promise a target:
// a failure there is reported later and leaves it unset. On false, out may already hold the new
// names and arguments.
bool ReadCall(const Json& j, Call& out, const ReadArgs& a) {
    if (!j.is_object()) return a.Fail(FieldTraits<Call>::Name(), j);
    // The keys are found in one pass (a menu binds hundreds of calls).
    const char* const names[] = {"target", "component", "operation"};
    const Json* texts[3] = {nullptr, nullptr, nullptr};
    const Json* args = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string_view k = it.key();
        if (k == "target") texts[0] = &it.value();
        else if (k == "component") texts[1] = &it.value();
        else if (k == "operation") texts[2] = &it.value();
        else if (k == "args") args = &it.value();
    }
    for (size_t i = 0; i < 3; ++i)
        if (!texts[i] || !texts[i]->is_string()) {
            a.ctx.Error(a.path + "." + names[i], "expected a text");
            return false;
        }
    out.component = texts[1]->get<std::string>();
    out.operation = texts[2]->get<std::string>();
    // The same Call may be read again, and old arguments would add to the new count.
    out.args.clear();
    if (args) {
        if (!args->is_array()) return a.At(".args").Fail("an array of arguments", *args);
        for (auto& v : *args) out.args.push_back(v);
    }
    const ComponentType* type = a.ctx.GetEngine().Registry().Find(out.component);
    if (!type) {
        a.ctx.Error(a.path + ".component", "unknown component \"" + out.component + "\"");
        return false;
    }
    const OperationInfo* op = type->FindOperation(out.operation);
    if (!op) {
        a.ctx.Error(a.path + ".operation", "unknown operation \"" + out.operation + "\" of " + out.component);
        return false;
    }
    if (op->argTypes.size() != out.args.size()) {
        a.ctx.Error(a.path + ".args", out.operation + " takes " + std::to_string(op->argTypes.size()) +
                                          " argument(s), given " + std::to_string(out.args.size()));
        return false;
    }
    LoadContext* ctx = &a.ctx;
    const DataPath at = DataPath::Then(a.path, ".target");
    KeptPath path(at);
    std::string ref = texts[0]->get<std::string>();
    Call* target = &out;
    // This runs after ReadCall has returned, so it owns the reference text and the path. The
    // context and the Call are held by address and must stay in place until then; a.key lets a
    // later read of the field drop this resolution.
    a.ctx.Defer(a.key, [ctx, ref, path = std::move(path), target] {
        Object* o = ctx->ResolveObject(ref, path);
        if (!o) return;
        // The object is known only now, so this is the first chance to check that it has the
        // component the operation belongs to.
        if (!o->FindComponent(target->component)) {
            ctx->Error(path.Spell(), "object \"" + o->Name() + "\" has no component \"" + target->component + "\"");
            return;
        }
        target->target = ObjectRef(o);
    });
    return true;
}

bool KnownSprite(Engine& engine, const std::string& name) { return engine.GetContent().HasSprite(name); }
bool KnownTemplate(Engine& engine, const std::string& name) { return engine.GetContent().HasTemplate(name); }
// ApplyEntry takes a negative result of this same content call as an unknown layer.
int LayerIndex(Engine& engine, const std::string& name) { return engine.GetContent().LayerIndex(name); }

}  // namespace platform
