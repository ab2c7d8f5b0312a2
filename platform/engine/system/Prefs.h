#pragma once
// The engine's stored preferences: int, float, double and string values by key, kept in
// <DataDir>/prefs.json. Loaded on first access; setters only mark the store dirty, Save hands
// the store to a writer thread (a save costs the frame no disk work), and the runner flushes and
// waits at quit; a scene change waits too, and so does the process's exit. The store is bounded (keys and
// bytes, see Prefs.cpp): a set past the bounds is refused with an error line, as is a file past them.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // Reading a key stored as another type gives the default, as engines do.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // Kept exactly: the file holds the shortest text that reads back as the same double.
    static double GetDouble(std::string_view key, double defaultValue = 0.0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // Keys and strings must be valid UTF-8; anything else is refused with a logged error.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetDouble(std::string_view key, double value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    // The type a key is stored as, so that a reader can tell a mistyped value from an absent one.
    enum class Kind { None, Int, Float, Double, String };
    static Kind KindOf(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Hands the store as it stands to the writer, which writes it atomically off the calling
    // thread; saves made while one is on its way become one write of the latest state. False (the
    // failure was logged) while saves fail.
    static bool Save();
    // Saves only when something changed since the last save.
    static bool Flush();
    // Blocks until every save handed over so far is on disk (or failed, and was logged): at exit
    // and between scenes. True when the last write worked.
    static bool Wait();
    // How many saves were handed to the writer since the start (a batch's one save counts once),
    // whether or not several reached the disk as one write.
    static std::uint64_t SavesHandedOver();

    // While a batch is open, Save and Flush only mark the store; the last batch to close writes
    // once, so a run of related writes reaches the disk together.
    struct Batch {
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Forgets the in-memory store without saving (saves already handed over are written first);
    // the next access reloads from disk.
    static void Reset();
};

}  // namespace engine
