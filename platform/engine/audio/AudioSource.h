#pragma once
// Audio sources and the listener. Headless, a playing source advances its playback position with
// the loop (real time, as sound runs on while the game is paused) and stops at its clip's end
// unless it loops; every start is recorded in AudioSource::History() for tests.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/BlockPool.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {

class AudioSource;

struct AudioPlayRecord {
    long long frame;
    std::string source;  // object name
    std::string clip;
    float volume;  // source volume times the one-shot's scale
    bool oneShot;
    float pitch;
    std::string output;          // the source's mixer route
    Ref<AudioSource> sourceRef;  // so a device can follow where it is and whether it still plays
};

// The most recent starts, oldest first, in a ring that reuses its records (and their text).
class AudioHistory {
public:
    static constexpr size_t kCapacity = 1024;
    static constexpr size_t kTextReserve = 47;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const AudioPlayRecord& operator[](size_t i) const { return records_[(head_ + i) % records_.size()]; }
    const AudioPlayRecord& front() const { return (*this)[0]; }
    const AudioPlayRecord& back() const { return (*this)[size_ - 1]; }
    void clear() { head_ = size_ = 0; }
    // The record to fill for a new start: a fresh one, or the oldest once the ring is full.
    AudioPlayRecord& Append();

    class const_iterator {
    public:
        const_iterator(const AudioHistory* h, size_t i) : h_(h), i_(i) {}
        const AudioPlayRecord& operator*() const { return (*h_)[i_]; }
        const AudioPlayRecord* operator->() const { return &(*h_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const AudioHistory* h_;
        size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    std::vector<AudioPlayRecord> records_;
    size_t head_ = 0, size_ = 0;
};

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    // Inspector fields.
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0;  // 0 flat, 1 fully positional
    float minDistance = 1, maxDistance = 500;
    // The mixer level it is heard through, "Mixer/parameter" (e.g. "Master/musicVol"); empty: none.
    std::string output;

    // Starts the clip from the beginning (restarts a playing one).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays the clip once alongside whatever plays; Stop ends these too.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    bool isPlaying() const { return playing_ || !oneShots_.empty(); }
    // Whether its own clip (not a one-shot) plays, and whether that is paused.
    bool clipPlaying() const { return playing_; }
    bool clipPaused() const { return paused_; }
    // Playback position in the clip, seconds; settable within the clip.
    float time() const { return time_; }
    void SetTime(float seconds);
    void SetVolume(float v);

    void OnEnable() override;
    void OnDisable() override;

    // The most recent starts (up to 1024), oldest first; a world reset clears them.
    static const AudioHistory& History();
    static void ClearHistory();

private:
    static void AdvanceAll();
    void Advance(float seconds);
    void Record(const AudioClip& c, float volumeScale, bool oneShot);
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float left;
    };
    bool playing_ = false, paused_ = false;
    float time_ = 0;
    // From the block lists: a source's first one-shot in play allocates nothing.
    std::vector<OneShot, detail::BlockAllocator<OneShot>> oneShots_;
};

// Where the game hears from; the levels are global, as the engine's are.
class AudioListener : public Behaviour {
public:
    // The listener enabled last that is still enabled (a scene has one); null when none.
    static AudioListener* Active();
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;

    static float volume();
    static void SetVolume(float v);
    // While paused, sources keep their positions.
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace engine
