#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;

namespace platform {

// Open fonts by style and pixel size. Starts SDL_ttf on first use; a font that cannot
// be opened is nullptr (text is then not drawn) rather than an error. One cache is used
// by one thread; threads that draw text at once each have their own.
class FontCache {
public:
    FontCache(std::string regularPath, std::string boldPath);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    _TTF_Font* Get(bool bold, int pixelSize, int outline = 0);
    const std::string& Path(bool bold) const { return bold ? bold_ : regular_; }

    // The fonts the game ships with on Debian (fonts-dejavu-core).
    static std::string DefaultRegular() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
    static std::string DefaultBold() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

private:
    std::string regular_, bold_;
    bool started_ = false;
    bool failed_ = false;
    std::map<std::tuple<bool, int, int>, _TTF_Font*> fonts_;
    // The font handed out last survives a clear-out: a text asks for its fill and its
    // outline font one after the other and uses both.
    std::tuple<bool, int, int> last_{false, 0, -1};
};

}  // namespace platform
