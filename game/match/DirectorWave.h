#pragma once
// Waves: numbered waves of enemies announced to every client ("DisplayNewWaweRPC", taken only
// from the master and only for a new wave number) as a notice such as 3/5; from wave 3 on the
// room leaves the lobby list. The waves themselves come from the WaveDriver on the same template,
// ticked from the director's Tick on the driving client.
#include "game/match/Director.h"

namespace VDR {

class WaveDriver;

class DirectorWave : public Director {
public:
    std::int32_t stageNum = 0;
    std::int32_t maxStageNum = 0;  // 0: no limit shown
    std::int32_t bossWaveEvery = 5;
    bool bossStage = false;

    void AnnounceWave(int wave, int maxWave, bool boss);
    // "DisplayNewWaweRPC" (wave, maxWave, boss).
    void DisplayNewWaweRPC(std::int32_t wave, std::int32_t maxWave, bool boss, const net::MessageInfo& info);
    virtual void ShowWaveNotice();
    std::string NoticeText() const;
    int lastAnnounced() const { return lastAnnouncedWave_; }

    void Start() override;
    void Tick() override;

private:
    std::int32_t lastAnnouncedWave_ = -1;
    engine::Ref<WaveDriver> driver_;
};

}  // namespace VDR
