/*
 * Builds a uniquely named folder under /tmp, seeds it with two default JSON files, and deletes the
 * whole tree when the object goes out of scope.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A throwaway content folder that a test fills with the files it needs.
class TestContent {
public:
    TestContent() {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/pocket-content-XXXXXX";
        root_ = mkdtemp(pattern);
        Write("settings.json", R"({"layers": ["Default", "Player", "Enemy", "Ground"]})");
        Write("sprites/test.json", R"({"sprites": {"box": {}, "hero": {}}})");
    }
    ~TestContent() { std::filesystem::remove_all(root_); }
    // A copy would delete the same folder a second time, perhaps while the other object still uses
    // it.
    TestContent(const TestContent&) = delete;
    TestContent& operator=(const TestContent&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the semicolon, so the text can be read once Write
        // returns; an existing file is overwritten.
        std::ofstream(p) << text;
    }
    const std::string& Root() const { return root_; }

private:
    std::string root_;
};
