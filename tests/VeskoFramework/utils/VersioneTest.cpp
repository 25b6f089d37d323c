/*
 * Checks that a version string is read leniently, with a warning for each bad part, and that
 * versions are then ordered by their three numeric parts rather than as text.
 */
#include <gtest/gtest.h>

#include "VeskoFramework/Scripts/utils/Versione.h"
#include "platform/core/Log.h"

TEST(Versione, ParsesLeniently) {
    struct Caso {
        const char* testo;
        const char* atteso;
        int avvisi;
    };
    // Missing parts become 0 silently, whereas an empty, unreadable or overflowing part becomes 0
    // with one warning and reading goes on. So 1..3 gives 1.0.3 and a.b.c warns three times.
    const Caso casi[] = {
        {"1.2", "1.2.0", 0},
        {"2", "2.0.0", 0},
        {"  1.10.3 \t", "1.10.3", 0},
        {"1.x.3", "1.0.3", 1},
        {"", "0.0.0", 1},
        {"1.2.3.4", "1.2.3", 0},
        {"01.002.0003", "1.2.3", 0},
        {" 1 . +2 . -3", "1.2.-3", 0},
        {"1..3", "1.0.3", 1},
        {"99999999999.1", "0.1.0", 1},
        {"a.b.c", "0.0.0", 3},
        {"1.2.", "1.2.0", 1},
    };
    for (const Caso& c : casi) {
        dx::LogCapture log;
        Versione v(c.testo);
        EXPECT_EQ(v.ToString(), c.atteso) << '"' << c.testo << '"';
        EXPECT_EQ(log.Count("VERSIONE: Devi nominare la versione dello script in formato 1.0.0"), c.avvisi)
            << '"' << c.testo << '"';
    }
    dx::LogCapture log;
    // A null pointer leaves the text empty, unlike an empty string, which gives 0.0.0.
    Versione nessuna(static_cast<const char*>(nullptr));
    EXPECT_EQ(nessuna.ToString(), "");
    EXPECT_TRUE(log.Contains("VERSIONE: non è stata fornita una stringa valida! (1.2.5)"));
    Versione("4.5.6").Stampa();
    EXPECT_TRUE(log.Contains("4.5.6"));
}

TEST(Versione, ComparesPartsAsNumbers) {
    // As text 1.10.3 would sort before 1.9.9; as numbers 10 beats 9.
    const Versione a("1.10.3"), b("1.9.9"), c("01.010.003");
    EXPECT_TRUE(a > b);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a >= c && a <= c && a == c);
    EXPECT_FALSE(a != c);
    EXPECT_TRUE(Versione("2.0.0") > Versione("1.99.99"));
    EXPECT_TRUE(Versione("1.2.3") < Versione("1.2.4"));
    EXPECT_TRUE(a.Equals(c));
    EXPECT_TRUE(a.Equals(&c));
    EXPECT_FALSE(a.Equals(static_cast<const Versione*>(nullptr)));
    EXPECT_FALSE(a.Equals(std::string("1.10.3")));
    EXPECT_FALSE(a.Equals(42));
}
