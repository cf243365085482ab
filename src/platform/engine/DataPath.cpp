/*
 * Spells a chain of path pieces as the text problems show. DataPath follows parent pointers and
 * KeptPath follows indexes into its copied nodes, yet both go through SpellPiece, which takes the
 * parent as a callback, so the two forms read alike. For plain pieces the recursion reaches the
 * root before it appends, which puts the outermost piece first.
 */
#include "platform/engine/DataPath.h"

#include "platform/engine/Content.h"

namespace platform {

// One piece of a path: what comes before it (`before` spells the parent), then its own texts.
template <class Before>
void DataPath::SpellPiece(std::string& out, Kind kind, const Content* content, std::string_view own,
                          std::string_view piece, std::string_view key, size_t index, bool hasParent,
                          Before&& before) {
    switch (kind) {
        case Kind::kPieces:
            if (hasParent) before();
            out += own;
            break;
        case Kind::kFile:
            out += content->Shown(std::string(key));
            break;
        // For "fighters/player/speed" the file is "tuning/fighters.json" and the pointer
        // "/player/speed", its leading slash kept; without a slash the pointer is "/". The parent
        // goes last, in brackets, so this case returns before the piece and index are added.
        case Kind::kTuning: {
            const auto slash = key.find('/');
            out += content->Shown("tuning/" + std::string(key.substr(0, slash)) + ".json");
            out += ": ";
            out += slash == std::string_view::npos ? std::string_view("/") : key.substr(slash);
            out += " (the value of ";
            before();
            out += ")";
            return;
        }
    }
    out += piece;
    if (kind == Kind::kPieces) out += key;
    if (index != std::string::npos) {
        out += "[";
        out += std::to_string(index);
        out += "]";
    }
}

void DataPath::SpellInto(std::string& out) const {
    SpellPiece(out, kind_, content_, own_, piece_, key_, index_, parent_ != nullptr,
               [&] { parent_->SpellInto(out); });
}

KeptPath::KeptPath(const DataPath& path) {
    // Measured first, so that each buffer is allocated just once.
    size_t length = 0, chars = 0;
    for (const DataPath* p = &path; p; p = p->parent_) {
        ++length;
        chars += p->own_.size() + p->piece_.size() + p->key_.size();
    }
    nodes_.reserve(length);
    text_.reserve(chars);
    auto keep = [this](std::string_view t) {
        Span s{text_.size(), t.size()};
        text_ += t;
        return s;
    };
    for (const DataPath* p = &path; p; p = p->parent_) {
        const Span own = keep(p->own_), piece = keep(p->piece_), key = keep(p->key_);
        nodes_.push_back({p->kind_, p->content_, own, piece, key, p->index_, p->parent_ != nullptr});
    }
}

// The parent of node `at` is node `at + 1`, as the constructor stored them going up the chain.
void KeptPath::SpellInto(std::string& out, size_t at) const {
    const Node& n = nodes_[at];
    DataPath::SpellPiece(out, n.kind, n.content, Text(n.own), Text(n.piece), Text(n.key), n.index, n.hasParent,
                         [&] { SpellInto(out, at + 1); });
}

std::string KeptPath::Spell() const {
    std::string out;
    if (!nodes_.empty()) SpellInto(out, 0);
    return out;
}

std::string DataPath::Spell() const {
    std::string out;
    SpellInto(out);
    return out;
}

}  // namespace platform
