#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Content;

// Where in the content a value comes from ("content/scenes/menu.json: objects[3].components[0]"),
// as problems name it. Building a scene walks hundreds of these, and nearly always nothing
// fails, so a path is a chain of pieces on the stack, spelled only when a problem needs it.
// A piece refers to its parent and to the texts it was given, which must outlive it; the
// forms that take a std::string keep their own copy.
class DataPath {
public:
    DataPath() = default;
    DataPath(std::string text) : own_(std::move(text)) {}
    DataPath(const char* text) : own_(text) {}

    // A text kept as given, not copied.
    static DataPath Of(std::string_view text) {
        DataPath p;
        p.piece_ = text;
        return p;
    }
    // parent + piece ("." + key, ".children", ...), the piece kept as given.
    static DataPath Then(const DataPath& parent, std::string_view piece) {
        DataPath p;
        p.parent_ = &parent;
        p.piece_ = piece;
        return p;
    }
    // parent + before + key: ".fields." + a type name.
    static DataPath Then(const DataPath& parent, std::string_view before, std::string_view key) {
        DataPath p = Then(parent, before);
        p.key_ = key;
        return p;
    }
    // parent + piece + "[index]".
    static DataPath Index(const DataPath& parent, std::string_view piece, size_t index) {
        DataPath p = Then(parent, piece);
        p.index_ = index;
        return p;
    }
    // A file of the content as problems name it (Content::Shown), then the piece (and "[index]").
    static DataPath File(const Content& content, std::string_view relative, std::string_view piece,
                         size_t index = std::string::npos) {
        DataPath p;
        p.kind_ = Kind::kFile;
        p.content_ = &content;
        p.key_ = relative;
        p.piece_ = piece;
        p.index_ = index;
        return p;
    }
    // A tuning value used by the field at parent: "content/tuning/FILE.json: /POINTER (the value of PARENT)".
    static DataPath Tuning(const Content& content, std::string_view reference, const DataPath& field) {
        DataPath p;
        p.kind_ = Kind::kTuning;
        p.content_ = &content;
        p.parent_ = &field;
        p.key_ = reference;
        return p;
    }
    // This path and a suffix of its own.
    DataPath With(std::string suffix) const {
        DataPath p;
        p.parent_ = this;
        p.own_ = std::move(suffix);
        return p;
    }

    std::string Spell() const;
    operator std::string() const { return Spell(); }
    friend std::string operator+(const DataPath& a, std::string_view b) {
        std::string s = a.Spell();
        s += b;
        return s;
    }
    friend std::string operator+(const DataPath& a, const char* b) { return a + std::string_view(b); }
    friend std::string operator+(const DataPath& a, const std::string& b) { return a + std::string_view(b); }

private:
    friend class KeptPath;
    enum class Kind { kPieces, kFile, kTuning };
    void SpellInto(std::string& out) const;
    // Shared by both kinds of path (defined and used in DataPath.cpp only).
    template <class Before>
    static void SpellPiece(std::string& out, Kind kind, const Content* content, std::string_view own,
                           std::string_view piece, std::string_view key, size_t index, bool hasParent,
                           Before&& before);

    Kind kind_ = Kind::kPieces;
    const DataPath* parent_ = nullptr;
    const Content* content_ = nullptr;
    std::string own_;
    std::string_view piece_, key_;
    size_t index_ = std::string::npos;
};

// A path kept past the chain it was built on (a reference resolves once the whole scene
// is read): its pieces are copied, and spelled only when a problem names it.
class KeptPath {
public:
    KeptPath() = default;
    explicit KeptPath(const DataPath& path);
    std::string Spell() const;

private:
    // A text of a node, kept in text_ (by place, so that a moved path keeps it).
    struct Span {
        size_t at = 0, size = 0;
    };
    struct Node {
        DataPath::Kind kind;
        const Content* content;
        Span own, piece, key;
        size_t index;
        bool hasParent;  // the next node
    };
    void SpellInto(std::string& out, size_t at) const;
    std::string_view Text(Span s) const { return std::string_view(text_).substr(s.at, s.size); }
    std::vector<Node> nodes_;  // the path itself first, then up its chain
    std::string text_;         // every node's texts, one after another: a scene keeps hundreds of paths
};

}  // namespace platform
