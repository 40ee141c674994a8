#include "core/Initials.h"

#include <gtest/gtest.h>

using sovaliko::core::initials;

TEST(Initials, TakesTheFirstLettersOfTheFirstTwoWords) {
    const struct {
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        {u"  awa   koné  ", u"AK"},
        {u"Moussa", u"M"},
        {u"Jean Paul Kouassi", u"JP"},
        {u"élodie", u"É"},
        {u"ève ouattara", u"ÈO"},
        {u"\tadjoua\nyao", u"AY"},                 // tabs and line breaks separate words
        {u"\u00A0fanta\u00A0diallo\u00A0", u"FD"}, // so do no-break spaces
        {u"", u"?"},
        {u"   ", u"?"},
        {u"\u00A0\t", u"?"},
        // A letter outside the basic plane is one code point of two UTF-16 units: kept whole
        // and upper-cased (Deseret small long i → capital long i).
        {u"\U00010428abc", u"\U00010400"},
        {u"\U0001F600 smile", u"\U0001F600S"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(initials(name), QString::fromUtf16(c.expected)) << name.toStdString();
    }
}
