/*
 * Builds scenes and templates, each in an engine of its own, then walks the object trees and
 * measures the labels that have a place in the layout. CheckObject appends its messages to one
 * list, and CheckTextFit returns that list without repeats. The two fonts are chosen once, from
 * the content's settings or the defaults, and serve the whole run.
 */
#include "platform/ui/TextFitCheck.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/FontCache.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiLayout.h"

namespace platform {

namespace {

// Same order as the strings `texts` returns: a text is matched to its language by index alone, and
// the loop in CheckObject counts to 3.
constexpr const char* kLanguages[] = {"English", "Russian", "Ukrainian"};
const glm::ivec2 kReference{1920, 1080};

// A missing or non-string entry, or a `fonts` that is not an object, gives the fallback.
std::string FontPath(const Json& settings, const char* key, const std::string& fallback) {
    if (settings.contains("fonts") && settings["fonts"].is_object() && settings["fonts"].contains(key) &&
        settings["fonts"][key].is_string())
        return settings["fonts"][key].get<std::string>();
    return fallback;
}

void CheckObject(Object& o, const std::string& file, FontCache& fonts,
                 const std::function<std::vector<std::string>(const Object&)>& texts, std::vector<std::string>& out) {
    if (auto* l = o.GetComponent<Label>()) {
        auto p = UiLayout::Place(o, kReference);
        if (p) {
            std::vector<std::string> variants = texts(o);
            glm::vec2 box = p->max - p->min;
            for (size_t lang = 0; lang < 3; ++lang) {
                // A language past the end of the list uses the label's own text. An empty list
                // therefore measures that text three times, and one overflow is reported once per
                // language.
                const std::string& text = lang < variants.size() ? variants[lang] : l->text;
                if (text.empty()) continue;
                float size = l->bestFit ? TextLayout::BestFit(fonts, text, l->bold, l->wrap, l->fontSize, l->minFontSize, box, 1)
                                        : l->fontSize;
                // The check and the message both use the whole pixel size, so 23.5 is tested as
                // 24.
                int px = static_cast<int>(std::lround(size));
                if (TextLayout::Fits(fonts, text, l->bold, px, l->wrap, box)) continue;
                // Measured only for the message; without wrap the width passed is 0 instead of the
                // box's.
                auto e = TextLayout::Measure(fonts, text, l->bold, px, l->wrap ? static_cast<int>(box.x) : 0);
                out.push_back(file + ": " + o.Path() + ": " + kLanguages[lang] + ": \"" + text + "\" overflows its box (" +
                              std::to_string(e.size.x) + " x " + std::to_string(e.size.y) + " at size " +
                              std::to_string(px) + (e.brokenWord ? ", a word cut in two" : "") + "; the box is " +
                              std::to_string(static_cast<int>(box.x)) + " x " + std::to_string(static_cast<int>(box.y)) +
                              ")");
            }
        }
    }
    for (auto& c : o.Children()) CheckObject(*c, file, fonts, texts, out);
}

}  // namespace

std::vector<std::string> CheckTextFit(ComponentRegistry& registry, const std::vector<std::string>& contentRoots,
                                      const std::function<std::vector<std::string>(const Object&)>& texts) {
    Content content(contentRoots);
    FontCache fonts(FontPath(content.Settings(), "regular", FontCache::DefaultRegular()),
                    FontPath(content.Settings(), "bold", FontCache::DefaultBold()));
    std::vector<std::string> out;
    MemoryPrefs prefs;
    for (auto& name : content.SceneNames()) {
        // A new engine each time, so engine.Roots() holds just this scene's objects.
        Engine engine(registry, content, prefs);
        std::string error;
        auto data = content.ReadFile("scenes/" + name + ".json", error);
        if (!data) continue;  // the reference check says why
        std::string file = content.Shown("scenes/" + name + ".json");
        SceneBuilder builder(engine);
        builder.BuildScene(*data, file);
        builder.Finish();
        for (auto& r : engine.Roots()) CheckObject(*r, file, fonts, texts, out);
    }
    for (auto& name : content.TemplateNames()) {
        Engine engine(registry, content, prefs);
        SceneBuilder builder(engine);
        // A template built by itself has no scene around it for its references to point into.
        builder.SetLenientReferences(true);
        std::string file = content.Shown("templates/" + name + ".json");
        builder.BuildTemplateAlone(name, file);
        builder.Finish();
        for (auto& r : engine.Roots()) CheckObject(*r, file, fonts, texts, out);
    }
    // Drops equal messages and keeps the first of each, in the order found.
    std::vector<std::string> unique;
    for (auto& p : out)
        if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
    return unique;
}

}  // namespace platform
