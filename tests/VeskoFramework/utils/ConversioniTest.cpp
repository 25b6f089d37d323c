// Text helpers, Base64, save packets, dates and colours.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

using dx::Color;
using dx::Color32;
using VF = VeskoFramework;

TEST(VeskoTesto, ReplaceAndContains) {
    // The text is cut at the separators and the non-empty pieces are joined, so two commas in a
    // row give one dash.
    EXPECT_EQ(VF::Replace("a,,b", ",", "-"), "a-b");
    // Each character of the second argument is a separator of its own, and separators at either
    // end add nothing.
    EXPECT_EQ(VF::Replace(",a;b,", ",;", " + "), "a + b");
    EXPECT_EQ(VF::Replace("", ",", "-"), "");
    // With no separators the text comes back whole.
    EXPECT_EQ(VF::Replace("abc", "", "-"), "abc");

    using T = VF::TipoComparazione;
    EXPECT_TRUE(VF::Contains("Buongiorno", "gio"));
    EXPECT_FALSE(VF::Contains("Buongiorno", "GIO"));
    EXPECT_TRUE(VF::Contains("Buongiorno", "GIO", T::OrdinaleIgnoraMaiuscole));
    EXPECT_TRUE(VF::Contains("PERCHÉ", "perché", T::CulturaIgnoraMaiuscole));
    // Ignoring case must work beyond ASCII even in the ordinal mode.
    EXPECT_TRUE(VF::Contains("ΑΘΗΝΑ", "αθ", T::OrdinaleIgnoraMaiuscole));
    EXPECT_FALSE(VF::Contains("PERCHÉ", "perché", T::Cultura));
    // The cast makes the argument a typed null string. Null text contains nothing and must not
    // crash.
    EXPECT_FALSE(VF::Contains(static_cast<const char*>(nullptr), "x"));
    EXPECT_TRUE(VF::Contains("abc", ""));
}

TEST(VeskoBase64, StandardAndUrlSafe) {
    // "~~~" encodes to "fn5+" and "???" to "Pz8/": the two characters the safe alphabet replaces.
    EXPECT_EQ(VF::ToBase64("~~~"), "fn5+");
    EXPECT_EQ(VF::ToBase64("???"), "Pz8/");
    EXPECT_EQ(VF::ToBase64("~~~", true), "fn5-");
    EXPECT_EQ(VF::ToBase64("???", true), "Pz8_");
    EXPECT_EQ(VF::FromBase64("fn5-", true), "~~~");
    EXPECT_EQ(VF::FromBase64("Pz8_", true), "???");
    EXPECT_EQ(VF::FromBase64("fn5+"), "~~~");

    // Lengths 0 to 6 cover every remainder modulo 3, and so each padding form. The last text has
    // multi-byte characters.
    const char* testi[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", "città è già più ☃"};
    for (const char* t : testi) {
        EXPECT_EQ(VF::FromBase64(VF::ToBase64(t)), t);
        EXPECT_EQ(VF::FromBase64(VF::ToBase64(t, true), true), t);
    }
    EXPECT_EQ(VF::ToBase64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(VF::ToBase64("fo"), "Zm8=");
    EXPECT_EQ(VF::FromBase64(" Zm9v\r\nYmFy "), "foobar");  // blanks are skipped
}

TEST(VeskoBase64, MalformedGivesEmptyWithLogLine) {
    // Covers lengths that are not a multiple of four, a foreign character, padding too early or
    // too long, and the URL-safe characters read without their flag.
    const char* cattivi[] = {"Zm9", "Zm9v!", "Zm=v", "Z===", "fn5-", "Pz8_", "=AAA", "Zm9vYmFy="};
    for (const char* t : cattivi) {
        // A new capture for each text, so a line logged for an earlier one cannot satisfy the
        // check.
        dx::LogCapture log;
        EXPECT_EQ(VF::FromBase64(t), "") << t;
        EXPECT_TRUE(log.Contains("BASE64: ")) << t;
    }
    // Decoded bytes that are not UTF-8 come back as replacement characters, never as broken text.
    EXPECT_EQ(VF::FromBase64("/w=="), "\xEF\xBF\xBD");
}

// A user-defined value type, reflected below so that it can travel as the value of a packet like
// the built-in types do.
struct Punto {
    int x = 0;
    std::string nome;
    DX_RECORD(Punto)
};
DX_REFLECT_BEGIN(Punto, void)
DX_FIELD(x)
DX_FIELD(nome)
DX_REFLECT_END()

TEST(VeskoPacchetto, RoundTrips) {
    const std::string testo = VF::ConvertiInStringa("k", 5);
    EXPECT_EQ(testo, R"({"chiave":"k","valore":5})");
    // The text carries no type, so the reader has to name the one that was written.
    EXPECT_EQ(VF::ConvertiInOggetto<int>(testo), 5);
    // The flag gives the Base64 form of the same JSON with no key involved. ConvertiInOggetto does
    // not undo it, so the caller decodes first.
    const std::string criptato = VF::ConvertiInStringa("k", 5, true);
    EXPECT_EQ(criptato, VF::ToBase64(testo));
    EXPECT_EQ(VF::ConvertiInOggetto<int>(VF::FromBase64(criptato)), 5);

    // The float is written in short form. Widened to double it would print as 0.10000000149...
    EXPECT_EQ(VF::ConvertiInStringa("f", 0.1f), R"({"chiave":"f","valore":0.1})");
    EXPECT_FLOAT_EQ(VF::ConvertiInOggetto<float>(VF::ConvertiInStringa("f", 0.1f)), 0.1f);
    EXPECT_EQ(VF::ConvertiInOggetto<std::string>(VF::ConvertiInStringa("s", std::string("ciao"))), "ciao");
    const Punto p{3, "tre"};
    const Punto q = VF::ConvertiInOggetto<Punto>(VF::ConvertiInStringa("p", p));
    EXPECT_EQ(q.x, 3);
    EXPECT_EQ(q.nome, "tre");
    const auto v =
        VF::ConvertiInOggetto<std::vector<int>>(VF::ConvertiInStringa("v", std::vector<int>{1, 2}));
    EXPECT_EQ(v, (std::vector<int>{1, 2}));

    VF::PacchettoSalvataggio<int> pacchetto("chiave", 9);
    EXPECT_EQ(pacchetto.valore, 9);
}

TEST(VeskoPacchetto, BadTextGivesDefault) {
    // Among these are a packet without a value, a value of the wrong type, an array in place of an
    // object and a text cut before its closing brace.
    const char* cattivi[] = {"",
                             "non json",
                             R"({"chiave":"k"})",
                             R"({"chiave":"k","valore":"cinque"})",
                             "[1,2]",
                             R"({"chiave":"k","valore":5)"};
    for (const char* t : cattivi) {
        dx::LogCapture log;
        EXPECT_EQ(VF::ConvertiInOggetto<int>(t), 0) << t;
        // Only requires that something was logged, since the wording may differ between the cases.
        EXPECT_FALSE(log.lines().empty()) << t;
    }
    dx::LogCapture log;
    // Written encoded, read as JSON without decoding first: not a packet.
    EXPECT_EQ(VF::ConvertiInOggetto<int>(VF::ConvertiInStringa("k", 5, true)), 0);
}

TEST(VeskoDate, TextForms) {
    const VF::DateTime d = VF::CreaDateTime(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(VF::ConvertiDateTimeInStringa(d, true), "29/02/2024 13:05:09");
    EXPECT_EQ(VF::ToStringa(d, false), "29/02/2024");
    EXPECT_EQ(VF::ConvertiStringaInDateTime("29/02/2024 13:05:09"), d);
    // A date alone means midnight, the same value as when the time is left out of CreaDateTime.
    EXPECT_EQ(VF::ToDateTime("29/02/2024"), VF::CreaDateTime(2024, 2, 29));
    // Years 1 and 9999 both survive the round trip. A 64-bit nanosecond count reaches only about
    // 292 years either side of its epoch and could not hold them.
    EXPECT_EQ(VF::ToStringa(VF::ToDateTime("01/01/0001"), true), "01/01/0001 00:00:00");
    EXPECT_EQ(VF::ToStringa(VF::ToDateTime("31/12/9999 23:59:59"), true), "31/12/9999 23:59:59");
}

TEST(VeskoDate, MalformedGivesNeutralWithLogLine) {
    // Besides wrong shapes there are dates that do not exist, such as 29/02 in a common year, and
    // hour 24 and minute 60. "01/01/2024 1:00:000" has the 19 characters of a valid text, so
    // checking the length alone is not enough.
    const char* cattivi[] = {"",
                             "1/1/2024",
                             "29/02/2023",
                             "31/04/2024",
                             "00/01/2024",
                             "01/13/2024",
                             "01/01/0000",
                             "aa/bb/cccc",
                             "01/01/2024 24:00:00",
                             "01/01/2024 10:60:00",
                             "01-01-2024",
                             "01/01/2024T10:00:00",
                             "01/01/2024 1:00:000",
                             "01/01/2024 "};
    for (const char* t : cattivi) {
        dx::LogCapture log;
        EXPECT_EQ(VF::ConvertiStringaInDateTime(t), VF::DateTime{}) << t;
        EXPECT_TRUE(log.Contains("DATA: ")) << t;
    }
}

TEST(VeskoDate, JsonDateTimeIsUtcFileTime) {
    const VF::JsonDateTime epoca = VF::CreaDateTime(1970, 1, 1);
    // The value counts 100 ns ticks since 1601. From there to 1970 is 11644473600 s, times
    // 10000000 ticks per second.
    EXPECT_EQ(epoca.value, 116444736000000000);
    const VF::JsonDateTime inizio = VF::CreaDateTime(1601, 1, 1);
    EXPECT_EQ(inizio.value, 0);
    // The fraction must survive both ways: 123 ms is 1230000 ticks, exact in this unit.
    const VF::DateTime d = VF::CreaDateTime(2023, 7, 14, 8, 30, 0) + std::chrono::milliseconds(123);
    const VF::JsonDateTime j = d;
    EXPECT_EQ(static_cast<VF::DateTime>(j), d);
    EXPECT_EQ(dx::json::Dump(VF::JsonDateTime::StaticType().ToJson(&j)),
              "{\"value\":" + std::to_string(j.value) + "}");
}

TEST(VeskoColori, HsvAndChannels) {
    // 0.5 * 255 = 127.5 goes up to 128, where cutting off the fraction would give 127.
    EXPECT_EQ(VF::ToColor32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));
    // Channels are clamped before scaling, so 2 gives 255 and -1 gives 0 rather than wrapping
    // round in a byte.
    EXPECT_EQ(VF::ToColor32(Color(2, -1, 0.2f, 0.5f)), Color32(255, 0, 51, 128));
    const Color c = VF::ToColor(Color32(255, 0, 51, 255));
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 1);

    // Alpha takes no part in the HSV conversion and is carried over.
    EXPECT_EQ(VF::CambiaValore(Color(1, 0, 0, 0.3f), 0.5f), Color(0.5f, 0, 0, 0.3f));
    // Hue is a fraction of a full turn, so one third turns red into green.
    const Color verde = VF::CambiaHue(Color(1, 0, 0), 1.0f / 3.0f);
    EXPECT_NEAR(verde.r, 0, 1e-5);
    EXPECT_NEAR(verde.g, 1, 1e-5);
    EXPECT_EQ(VF::CambiaSaturazione(Color(1, 0, 0), 0), Color(1, 1, 1));
    // Converted back without clamping.
    EXPECT_FLOAT_EQ(VF::CambiaValore(Color(1, 0, 0), 2).r, 2);
    // A component outside the enum changes nothing: the colour only goes to HSV and back.
    EXPECT_EQ(VF::CambiaComponenteHSVColore(Color(0.2f, 0.4f, 0.6f), static_cast<ComponenteColore>(5), 1),
              VF::HSVToRGB(VF::GetHue(Color(0.2f, 0.4f, 0.6f)), VF::GetSaturazione(Color(0.2f, 0.4f, 0.6f)),
                           VF::GetValore(Color(0.2f, 0.4f, 0.6f))));

    struct Caso {
        Color c;
        float h, s, v;
    };
    // Magenta checks the wrap: measured from red its hue is -1/6, which must become 5/6. Grey and
    // black have no spread between channels, so hue and saturation must come out as 0 without a
    // division by zero. The last case gives (0.25 - 0) / 0.5 / 6 = 1/12.
    const Caso casi[] = {{Color(1, 0, 0), 0, 1, 1},
                         {Color(0, 1, 0), 1 / 3.0f, 1, 1},
                         {Color(0, 0, 1), 2 / 3.0f, 1, 1},
                         {Color(1, 0, 1), 5 / 6.0f, 1, 1},
                         {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
                         {Color(0, 0, 0), 0, 0, 0},
                         {Color(0.5f, 0.25f, 0), 1 / 12.0f, 1, 0.5f}};
    for (const Caso& k : casi) {
        EXPECT_NEAR(VF::GetTonalita(k.c), k.h, 1e-5);
        EXPECT_NEAR(VF::GetComponenteHSVColore(k.c, ComponenteColore::Saturazione), k.s, 1e-5);
        EXPECT_NEAR(VF::GetValore(k.c), k.v, 1e-5);
        const Color back = VF::HSVToRGB(k.h, k.s, k.v);
        EXPECT_TRUE(VF::IsUguale(back, k.c, 1e-5f, true));
    }
    // Reading an unknown component yields 0.
    EXPECT_EQ(VF::GetComponenteHSVColore(Color(1, 0, 0), static_cast<ComponenteColore>(3)), 0);

    // The channels differ by at most 0.05, within the tolerance of 0.1. Alpha differs by 1 and
    // counts only when the last argument is true.
    EXPECT_TRUE(VF::IsUguale(Color(0.5f, 0.5f, 0.5f, 0), Color(0.55f, 0.45f, 0.5f, 1), 0.1f, false));
    EXPECT_FALSE(VF::IsUguale(Color(0.5f, 0.5f, 0.5f, 0), Color(0.55f, 0.45f, 0.5f, 1), 0.1f, true));
    // Red, green and blue are multiplied without an upper limit, so blue reaches 2, while alpha
    // stays as it was.
    EXPECT_EQ(VF::CambiaLuminosita(Color(0.5f, 0.2f, 1, 0.7f), 2), Color(1, 0.4f, 2, 0.7f));
}

TEST(VeskoPiattaforma, AnswersForThisBuild) {
#if defined(__ANDROID__)
    EXPECT_TRUE(VF::IsAndroid());
#else
    EXPECT_FALSE(VF::IsAndroid());
#endif
    EXPECT_FALSE(VF::IsIOS());
    EXPECT_FALSE(VF::IsEditor());
    // Sweeping the whole range also shows that neighbours such as 5, 7, 39 and 42 are rejected.
    for (int lingua = 0; lingua < 50; ++lingua)
        EXPECT_EQ(VF::IsChinese(lingua), lingua == 6 || lingua == 40 || lingua == 41) << lingua;
}
