#pragma once
// A saved view of the preview: eye point, reference point and the three look rotations.

struct CViewState {
    float eye[3] = {0.0f, 0.0f, 0.0f};
    float reference[3] = {0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
};
