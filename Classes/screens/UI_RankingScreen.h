#pragma once

#include "screens/Ranking.h"
#include "watch/UI_DialScreen.h"

#include <array>

class UI_ControlPad;

// The table of the five longest runs in the dial. After a run it is the result screen: it enters the run,
// raises the stored bests, submits a new best of the mode to the leaderboard and blinks the new row. In
// the title's attract cycle it shows the table on the title's backdrop and changes nothing.
class UI_RankingScreen : public UI_DialScreen {
public:
    static constexpr int kRows = 5;
    // What updateRanking returns for a run that does not enter the table.
    static constexpr int kNotRanked = -2;

    // distance (km) comes before speed (km/h); fromTitle: the attract cycle's table, without backdrop.
    static UI_RankingScreen* allocObject(engine::Node* sender, float distance, float speed, int mode,
                                         bool fromTitle);

    // Enters a result; the new entry's row 0..4, or kNotRanked.
    int updateRanking(float speed, float distance, int mode);
    // The stored table; entries that are missing or broken are filled from the default table, and the
    // table is kept in order of distance.
    void loadRanking();
    void saveRanking();
    void resetRanking();
    // The entry of row 0..4.
    const Ranking* getEntry(int row) const { return _entries.at(static_cast<size_t>(row)).get(); }
    // The row that blinks, or kNotRanked.
    int getNewRow() const { return _newRow; }
    UI_ControlPad* getControlPad() const { return _controlPad; }

    void reflashSideLineSpeed();
    // The scene restarts on any watch button while this screen is the result.
    void selectorLeftButton() {}
    void selectorRightButton() {}

protected:
    void onEnter() override;
    void onExit() override;

private:
    UI_RankingScreen() = default;
    void initObject(engine::Node* sender, float distance, float speed, int mode, bool fromTitle);
    void raiseBests(float distance, int mode);
    void buildControlPad();
    void buildRows();
    bool isOpenedByTitle() const;

    engine::Node* _sender = nullptr;      // not owned: the watch or the title screen
    engine::Node* _roadLayer = nullptr;   // child; absent in the attract cycle
    UI_ControlPad* _controlPad = nullptr; // child; hidden in the attract cycle
    std::array<engine::RefPtr<Ranking>, kRows> _entries;
    int _newRow = kNotRanked;
};
