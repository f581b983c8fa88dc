#pragma once

#include "engine/Ref.h"

#include <string>

// One entry of the table of the five longest runs: its position 1..5, the speed at which the run ended
// (km/h), its distance (km) and its difficulty mode (0 easy, 1 normal, 2 hard).
class Ranking : public engine::Ref {
public:
    static Ranking* allocObject(int ranking, float speed, float distance, int mode);

    int getRanking() const { return _ranking; }
    // Keeps the integer part.
    void setRanking(float ranking) { _ranking = static_cast<int>(ranking); }
    float getSpeed() const { return _speed; }
    float getDistance() const { return _distance; }
    int getMode() const { return _mode; }

    // The stored form "position|speed|distance|mode", e.g. "1|200.0|5.00|2".
    std::string toStoredText() const;
    // An entry from its stored form (autoreleased), with the mode as stored, also one outside 0..2; null
    // when the text does not have four numbers or they do not fit the fields.
    static Ranking* fromStoredText(const std::string& text);

private:
    Ranking() = default;
    void initObject(int ranking, float speed, float distance, int mode);

    int _ranking = 0;
    float _speed = 0;
    float _distance = 0;
    int _mode = 0;
};
