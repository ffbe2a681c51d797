#pragma once
// The desk's part in the look's room dressing: hands the dressing the desk,
// cabinet, desk-item and desk-thing services. Main installs it at start-up.
#include "kit/look/room_dressing.h"

namespace velloran {

class DeskRoomServices : public DeskServices {
public:
    void finish_all(Control* cafe) override;
    void clear_items(Control* cafe) override;
    std::vector<std::shared_ptr<CafeProp>> out_in(const CafeArea* area, const std::string& look_key) override;
    DeskStands arranged(const CafeArea* area, const std::string& look_key, QSizeF painted) override;
    DeskStands arranged_on(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen) override;
    double thing_scale(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen) override;
    bool is_out(const std::string& look_key, const PropKey& key) override;
    void put_away(const std::string& look_key, const PropKey& key) override;
    void dress_thing(PictureBox* picture, const CafeProp& prop, const std::string& look_key) override;
    void dress_items(Control* cafe, const TableSkin& look) override;
    void place_items(Control* cafe) override;

    // Makes these the services of every room dressing, and the live item
    // kinds the ones the desk dresses its pictures with.
    static void install();
    // Has the stamps on the desk wear the stamp kit's stickers.
    static void use_stamp_stickers();
};

}  // namespace velloran
