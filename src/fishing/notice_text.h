#pragma once
// NoticeText: a text carried as the object of a named notification (for example the boss
// kind of "bossComing", as decimal text).

#include <string>

#include "engine/base/ref.h"

class NoticeText : public eng::Ref {
public:
    static eng::RefPtr<NoticeText> create(std::string text) {
        eng::RefPtr<NoticeText> t(new NoticeText());
        t->text = std::move(text);
        return t;
    }
    std::string text;

private:
    NoticeText() = default;
};
