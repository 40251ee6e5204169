#pragma once
// HongBaoXQ: the red-packet details: the total of every packet in the record
// ("hongbao1.txt") and a list of the most recent ones, newest at the top, six rows in view
// and the older ones reached by scrolling. It claims every touch while open.

#include "engine/scene/layer.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "hall/hongbao_record.h"

class HongBaoXQ : public eng::Layer {
public:
    static constexpr size_t kMaxRows = 200;  // the most recent packets listed
    static constexpr float kRowWidth = 296, kRowHeight = 27;
    static constexpr int kVisibleRows = 6;

    static eng::RefPtr<eng::Node> createScene();
    static eng::RefPtr<HongBaoXQ> create();
    bool init() override;

    void readXiangq();
    void exit(eng::Ref* sender);

    const hongbao_record::Records& getRecords() const { return records; }
    eng::CharMapLabel* getTotalLabel() const { return totalLabel.get(); }
    eng::ScrollView* getList() const { return list.get(); }

private:
    HongBaoXQ() = default;

    hongbao_record::Records records;
    bool closing = false;
    eng::RefPtr<eng::Sprite> panel;
    eng::RefPtr<eng::CharMapLabel> totalLabel;
    eng::RefPtr<eng::ScrollView> list;
};
