#pragma once
// Partial form of the capture point's visualizer: it keeps what the point asks it to show (its
// letter, owner colours, fill of the balance, whether its screen icon shows); the particles,
// fills and icon drawing are the visualizer's own work, still to come.
#include "platform/engine/Component.h"

namespace VDR {

class DominationPointVisualizer : public engine::Behaviour {
public:
    int pointIndex = -1;
    int ownerColors = 2;  // owner code last shown: 0 red, 1 blue, 2 neutral
    int shownScore = 0;
    int shownOwner = 2;
    int ownerColorChanges = 0;
    bool canvasVisible = true;

    void Init(int index) { pointIndex = index; }
    void SetOwnerColors(int owner) {
        ownerColors = owner;
        ++ownerColorChanges;
    }
    void ShowProgress(int score, int owner, int /*minScore*/, int /*maxScore*/) {
        shownScore = score;
        shownOwner = owner;
    }
    void UpdateCanvasVisibility() {}
};

}  // namespace VDR
