// Vector, number, angle and array helpers of VeskoFramework.
#include <gtest/gtest.h>

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "VeskoFramework/Scripts/utils/Box.h"
#include "VeskoFramework/Scripts/utils/Sfera.h"
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/core/Log.h"

using dx::Vector2;
using dx::Vector3;
using VF = VeskoFramework;

// Shows the default limits of 0 and 1, and what happens when the axis argument names no component
// of the vector: most helpers return the input untouched, while the dimension conversions return
// zero.
TEST(VeskoVettori, ClampingAndComponentEdits) {
    EXPECT_EQ(VF::Clamp(5, 0, 1), 1);
    EXPECT_EQ(VF::Clamp(-5, 0, 1), 0);
    // Inverted limits: below the minimum wins first.
    EXPECT_EQ(VF::Clamp(0.5f, 1, 0), 1);
    EXPECT_EQ(VF::ClampaComponenti(Vector3(-2, 0.5f, 3)), Vector3(0, 0.5f, 1));
    EXPECT_EQ(VF::ClampaY(Vector3(-2, 5, 3)), Vector3(-2, 1, 3));
    EXPECT_EQ(VF::Limita(Vector3(9, 9, 9), Asse::Z, 0, 2), Vector3(9, 9, 2));
    // An axis value outside the enum limits nothing.
    EXPECT_EQ(VF::Limita(Vector3(9, 9, 9), static_cast<Asse>(7), 0, 2), Vector3(9, 9, 9));
    EXPECT_EQ(VF::InvertiY(Vector3(1, 2, 3)), Vector3(1, -2, 3));
    EXPECT_EQ(VF::Modifica(Vector2(1, 2), Asse::Z, 5), Vector2(1, 2));
    EXPECT_EQ(VF::Aggiungi(Vector3(1, 2, 3), Asse::X, 1), Vector3(2, 2, 3));
    EXPECT_EQ(VF::AzzeraAsse(Vector3(1, 2, 3)), Vector3(1, 2, 0));
    // The named axis is the one dropped: without x, (1, 2, 3) becomes (2, 3).
    EXPECT_EQ(VF::ToVector2(Vector3(1, 2, 3), Asse::X), Vector2(2, 3));
    EXPECT_EQ(VF::ToVector2(Vector3(1, 2, 3), Asse::Y), Vector2(1, 3));
    EXPECT_EQ(VF::ToVector2(Vector3(1, 2, 3), static_cast<Asse>(3)), Vector2(0, 0));
    // The reverse conversion puts 0 on the named axis and fills the others in order.
    EXPECT_EQ(VF::ToVector3(Vector2(1, 2), Asse::Y), Vector3(1, 0, 2));
    EXPECT_EQ(VF::ToVector3(Vector2(1, 2), static_cast<Asse>(-1)), Vector3(0, 0, 0));
    EXPECT_EQ(VF::Moltiplica(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));

    dx::LogCapture log;
    // Modifica above ignores Z on a Vector2, and so does this call, but it also logs a warning.
    EXPECT_EQ(VF::InvertiComponente(Vector2(1, 2), Asse::Z), Vector2(1, 2));
    EXPECT_TRUE(log.Contains("Non posso invertire la Z in un Vector2!"));
}

TEST(VeskoVettori, RemapAndLerpa) {
    // 5 is halfway through 0 to 10, so it maps to 100 + 0.5 * 100 = 150.
    EXPECT_FLOAT_EQ(VF::Remappa(5, 0, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(VF::Remap(20, 0, 10, 0, 1), 2);  // not clamped
    EXPECT_FLOAT_EQ(VF::Lerpa(Vector2(10, 20), 0.5f), 15);
    // Unlike the remapping, the interpolation factor is clamped: 2 counts as 1 and gives the upper
    // end.
    EXPECT_FLOAT_EQ(VF::Lerpa(Vector2(10, 20), 2.0f), 20);
    // The shaping function acts on the factor before interpolation: 0.5 squared is 0.25, and 10 +
    // 0.25 * 10 = 12.5.
    EXPECT_FLOAT_EQ(VF::Lerpa(Vector2(10, 20), 0.5f, [](float t) { return t * t; }), 12.5f);
    const dx::AnimationCurve costante{dx::Keyframe(0, 0.25f), dx::Keyframe(1, 0.25f)};
    EXPECT_FLOAT_EQ(VF::Lerpa(Vector2(10, 20), 0.9f, costante), 12.5f);
}

TEST(VeskoVettori, PointsAndComparisons) {
    EXPECT_EQ(VF::PuntoMedio(Vector3(0, 0, 0), Vector3(2, 4, 6)), Vector3(1, 2, 3));
    const std::vector<Vector3> tre = {{0, 0, 0}, {3, 0, 0}, {0, 3, 3}};
    EXPECT_EQ(VF::Centroide(tre), Vector3(1, 1, 1));
    EXPECT_EQ(VF::Centroide({Vector3(4, 4, 4)}), Vector3(4, 4, 4));
    {
        dx::LogCapture log;
        EXPECT_EQ(VF::Centroide(std::vector<Vector3>{}), Vector3(0, 0, 0));
        EXPECT_TRUE(log.Contains("Centroide richiede un array di Vector3!"));
    }
    // By default z is left out, so the gap of 100 does not count and the 3-4-5 triangle remains.
    EXPECT_FLOAT_EQ(VF::Distanza2D(Vector3(0, 0, 0), Vector3(3, 4, 100)), 5);
    EXPECT_FLOAT_EQ(VF::Distanza2D(Vector3(0, 0, 0), Vector3(3, 4, 0), static_cast<Asse>(9)), 5);

    // The two points tie on x, a is higher on y and b is higher on z, so each axis gives a
    // different outcome.
    const Vector3 a(1, 5, 0), b(1, 2, 9);
    EXPECT_EQ(VF::PrendiPosizioneConCoordinataMaggioreY(a, b), a);
    EXPECT_EQ(VF::PrendiPosizioneConCoordinataMaggioreX(a, b), b);  // tie gives p2
    // An axis outside the enum gives the second position with no comparison on z: b is returned
    // although its z is 9 and that of a is 0.
    EXPECT_EQ(VF::PrendiPosizioneConCoordinataMinore(a, b, static_cast<Asse>(5)), b);
    EXPECT_EQ(VF::PrendiCoordinataMaggiore(a, b, static_cast<Asse>(5)), 9);  // other values mean z
    EXPECT_EQ(VF::PrendiCoordinataMinore(a, b, Asse::Y), 2);

    // The point lies exactly on the surface, which counts as inside by default; passing false to
    // the next call leaves the border out.
    EXPECT_TRUE(VF::IsInside(Vector3(1, 0, 0), Vector3(0, 0, 0), 1));
    EXPECT_FALSE(VF::IsInside(Vector3(1, 0, 0), Sfera(Vector3(0, 0, 0), 1), false));
    EXPECT_TRUE(VF::IsInside(Vector3(2, 0, 0), Box(Vector3(2, 0, 0), Vector3(3, 1, 1))));

    EXPECT_TRUE(VF::IsUgualeApprossivamente(1.1f, 1.0f, 0.2f));
    // The sign of the tolerance is ignored.
    EXPECT_TRUE(VF::IsUgualeApprossivamente(1.1f, 1.0f, -0.2f));
    EXPECT_FALSE(VF::IsUgualeApprossivamente(1.3f, 1.0f));
    EXPECT_TRUE(VF::IsUgualeApprossivamente(Vector3(0, 0, 0), Vector3(0.05f, 0.05f, 0.05f)));
    // Three arguments compare distances, five compare each component.
    EXPECT_FALSE(VF::IsUgualeApprossivamente(Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 0.1f), 0.15f));
    EXPECT_TRUE(
        VF::IsUgualeApprossivamente(Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 0.1f), 0.15f, 0.15f, 0.15f));

    EXPECT_FALSE(VF::IsCompreso(1, 1, 2, false));
    EXPECT_TRUE(VF::IsCompreso(1, 1, 2, true));
    // The limits may be given in reverse order.
    EXPECT_TRUE(VF::IsCompreso(1.5f, 2, 1));
}

TEST(VeskoNumeri, SignsParityModulo) {
    // The result is never negative: -7 is moved up by two steps of 5 to reach 2. A negative
    // divisor gives the same result as its absolute value.
    EXPECT_FLOAT_EQ(VF::Modulo(-7, 5), 2);
    EXPECT_FLOAT_EQ(VF::Modulo(7, -5), 2);
    EXPECT_EQ(VF::Segno(-3), -1);
    EXPECT_EQ(VF::Segno(0), 0);
    EXPECT_EQ(VF::Segno(2), 1);
    // NaN is neither above nor below zero, so it gets sign 0.
    EXPECT_EQ(VF::Segno(std::nanf("")), 0);
    // Zero next to a positive number counts as an opposite sign.
    EXPECT_TRUE(VF::HaSegnoOpposto(0, 5));
    EXPECT_FALSE(VF::HaSegnoOpposto(-1, -5));
    EXPECT_TRUE(VF::IsPari(-4));
    // In C++ -3 % 2 is -1, so a parity test that compared the remainder with 1 would miss negative
    // odd numbers.
    EXPECT_TRUE(VF::IsDispari(-3));
    EXPECT_FLOAT_EQ(VF::OneMinus(0.25f), 0.75f);
}

TEST(VeskoNumeri, IncrementaDecrementa) {
    struct Caso {
        bool incrementa;
        int numero, massimo;
        VF::TipoIncremento tipo;
        int minimo, atteso;
    };
    // Valid values run from minimo up to massimo - 1. Adding one to 4 with massimo 5 wraps to
    // minimo under Loop and stays 4 under Clamp; going down from 0 wraps to 4. An unknown kind
    // acts like Clamp. The INT32 rows need the limit to be checked without overflowing the step.
    const Caso casi[] = {
        {true, 4, 5, VF::TipoIncremento::Loop, 0, 0},
        {true, 4, 5, VF::TipoIncremento::Clamp, 0, 4},
        {true, 2, 5, VF::TipoIncremento::Loop, 0, 3},
        {true, 4, 5, static_cast<VF::TipoIncremento>(9), 0, 4},
        {true, 9, 10, VF::TipoIncremento::Loop, 3, 3},
        {true, INT32_MAX, INT32_MAX, VF::TipoIncremento::Loop, 0, 0},
        {false, 0, 5, VF::TipoIncremento::Loop, 0, 4},
        {false, 0, 5, VF::TipoIncremento::Clamp, 0, 0},
        {false, 3, 5, VF::TipoIncremento::Loop, 0, 2},
        {false, 3, 5, VF::TipoIncremento::Loop, 3, 4},
        {false, INT32_MIN, 5, VF::TipoIncremento::Clamp, INT32_MIN, INT32_MIN},
    };
    for (const Caso& c : casi) {
        // The helper both changes its argument and returns the new value, so a copy is passed and
        // both are checked.
        int n = c.numero;
        const int r = c.incrementa ? VF::Incrementa(n, c.massimo, c.tipo, c.minimo)
                                   : VF::Decrementa(n, c.massimo, c.tipo, c.minimo);
        EXPECT_EQ(r, c.atteso) << (c.incrementa ? "Incrementa " : "Decrementa ") << c.numero;
        EXPECT_EQ(n, c.atteso);
    }
}

TEST(VeskoNumeri, Snap) {
    struct Caso {
        float c, g;
        TipoSnap tipo;
        float atteso;
    };
    // Exact halves go up, not away from zero: 7.5 / 5 = 1.5 gives 10, but -7.5 / 5 = -1.5 gives
    // -5. Floor goes towards minus infinity, so -7 becomes -10. The grid's sign is dropped:
    // flooring 7 on -5 gives 5.
    const Caso casi[] = {
        {7, 5, TipoSnap::Snap, 5},
        {7.5f, 5, TipoSnap::Snap, 10},
        {-7, 5, TipoSnap::Snap, -5},
        {-7, 5, TipoSnap::Floor, -10},
        {10, 5, TipoSnap::Ceil, 10},
        {7, 5, TipoSnap::Ceil, 10},
        {7, -5, TipoSnap::Floor, 5},
        {-7.5f, 5, TipoSnap::Snap, -5},
        {0.26f, 0.25f, TipoSnap::Snap, 0.25f},
        {7, 5, static_cast<TipoSnap>(4), 5},
    };
    for (const Caso& c : casi) EXPECT_FLOAT_EQ(VF::Snap(c.c, c.g, c.tipo), c.atteso) << c.c << " on " << c.g;
    EXPECT_EQ(VF::Snap(Vector3(7, 7.5f, -7), 5, 5, 5), Vector3(5, 10, -5));
    dx::LogCapture log;
    // A grid of zero would mean dividing by zero, so the value comes back unchanged with a
    // warning.
    EXPECT_FLOAT_EQ(VF::Snap(3.3f, 0), 3.3f);
    EXPECT_TRUE(log.Contains("SNAP: hai assegnato ZERO come dimensione griglia!"));
}

TEST(VeskoNumeri, Angles) {
    // From forward to right about up is a positive (clockwise seen from above) quarter turn.
    EXPECT_NEAR(VF::Angle360(Vector3::forward(), Vector3::right(), Vector3::up(), true, true), 90, 1e-3);
    // With the default flags the same pair is measured the other way round: 360 - 90 = 270.
    EXPECT_NEAR(VF::Angle360(Vector3::forward(), Vector3::right(), Vector3::up()), 270, 1e-3);
    EXPECT_NEAR(VF::Angle360(Vector3::forward(), Vector3::left() * 5, Vector3::up(), false, true), 270, 1e-3);
    // A zero vector has no direction, and the angle is given as 0 rather than NaN.
    EXPECT_NEAR(VF::Angle360(Vector3::zero(), Vector3::left(), Vector3::up(), true, true), 0, 1e-6);
    EXPECT_EQ(VF::Angolo360ToSigned(270), -90);
    // The signed range keeps 180 positive; only larger angles have 360 subtracted, as 270 does to
    // become -90.
    EXPECT_EQ(VF::Angolo360ToSigned(180), 180);
    EXPECT_EQ(VF::AngoloSignedTo360(-90), 270);
    EXPECT_EQ(VF::Inverso(Direzione::Left), Direzione::Right);
    EXPECT_EQ(VF::Inverso(Direzione::Front), Direzione::Back);
    // A value outside the named directions gives Up.
    EXPECT_EQ(VF::Inverso(static_cast<Direzione>(6)), Direzione::Up);
}

TEST(VeskoArray, SumsAndBooleans) {
    EXPECT_EQ(VF::Somma({1, 2, 3}), 6);
    EXPECT_FLOAT_EQ(VF::Somma(std::vector<float>{0.5f, 0.25f}), 0.75f);
    EXPECT_EQ(VF::Somma(std::vector<int>{}), 0);
    // With no elements to contradict them, both the all-true and the all-false checks hold for an
    // empty array.
    EXPECT_TRUE(VF::IsTrue(std::vector<bool>{}));
    EXPECT_TRUE(VF::IsFalse(std::vector<bool>{}));
    const bool misti[] = {true, false, true};
    // A mixed array is neither all true nor all false.
    EXPECT_FALSE(VF::IsArrayTrue(misti));
    EXPECT_FALSE(VF::IsFalse(misti));
    EXPECT_EQ(VF::ContaTrue(misti), 2);
    EXPECT_EQ(VF::ContaFalse(std::vector<bool>{false, false}), 2);
}

TEST(VeskoArray, GrowCopyCompare) {
    std::vector<int> v = {1};
    VF::AggiungiAllArray(v, 2);
    const int altri[] = {3, 4};
    VF::ConcatenaArray(v, altri);
    VF::ConcatenaArray(v, std::vector<int>{});
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4}));

    std::vector<int> copia = {9};
    // A vector destination is resized to fit, so the old 9 disappears and four elements are
    // copied.
    VF::CopiaArray(v, copia);
    EXPECT_EQ(copia, v);
    std::array<int, 2> fisso{};
    {
        dx::LogCapture log;
        VF::CopiaArray(v, fisso);  // fixed destination: common prefix only
        // The cut to two elements is reported in a single line.
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(fisso, (std::array<int, 2>{1, 2}));

    // The two containers may be of different types, since only length and elements count.
    EXPECT_TRUE(VF::ComparaArray(v, std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_FALSE(VF::ComparaArray(v, std::vector<int>{1, 2, 3, 5}));
    EXPECT_TRUE(VF::ComparaArray(std::vector<int>{}, std::vector<int>{}));
    dx::LogCapture log;
    EXPECT_FALSE(VF::ComparaArray(v, std::vector<int>{1}));
    EXPECT_TRUE(log.Contains("Gli array hanno lunghezza diversa!"));
}

TEST(VeskoArray, ContainsAndNulls) {
    int a = 1, b = 2;
    std::vector<int*> puntatori = {nullptr, &a, nullptr};
    EXPECT_TRUE(VF::Contains(puntatori, &a));
    EXPECT_FALSE(VF::Contains(puntatori, &b));
    EXPECT_FALSE(VF::Contains(puntatori, static_cast<int*>(nullptr)));  // nulls never match
    EXPECT_EQ(VF::EliminaValoriNullDaArray(puntatori), (std::vector<int*>{&a}));
    const std::string nomi[] = {"uno", "due"};
    EXPECT_TRUE(VF::Contains(nomi, std::string("due")));
    // Strings are not pointers, so nothing counts as null and both elements are kept.
    EXPECT_EQ(VF::EliminaValoriNullDaArray(nomi).size(), 2u);
}

TEST(VeskoArray, ShiftOrdinaStampa) {
    std::vector<std::string> s = {"a", "b", "c"};
    // By default elements move one place towards the end: the last is lost and the first slot
    // receives the default value, an empty string.
    VF::Shift(s);
    EXPECT_EQ(s, (std::vector<std::string>{"", "a", "b"}));
    s = {"a", "b", "c"};
    // The first flag wraps the element that falls off and the second reverses the direction, so
    // "a" goes from the front to the back.
    VF::Shift(s, true, true);
    EXPECT_EQ(s, (std::vector<std::string>{"b", "c", "a"}));
    int fisso[] = {1, 2, 3};
    // Wrapping without reversing brings the last element to the front: 1, 2, 3 becomes 3, 1, 2.
    VF::Shift(fisso, true);
    EXPECT_EQ(fisso[0], 3);
    EXPECT_EQ(fisso[2], 2);
    std::vector<int> vuoto;
    VF::Shift(vuoto, true, true);
    EXPECT_TRUE(vuoto.empty());

    std::vector<int> n = {3, 1, 2};
    // A negative result places x before y, as in a three-way comparison.
    VF::Ordina(n, [](int x, int y) { return x - y; });  // int comparison
    EXPECT_EQ(n, (std::vector<int>{1, 2, 3}));
    // For a bool result true means that x comes first, so greater-than sorts in descending order.
    VF::Ordina(n, [](int x, int y) { return x > y; });  // bool comparison
    EXPECT_EQ(n, (std::vector<int>{3, 2, 1}));
    // std::sort requires a strict weak ordering and has undefined behaviour without one. This
    // helper has to keep every element even then, so only the contents are checked and not the
    // order.
    VF::Ordina(n, [](int, int) { return true; });  // not an ordering: still a permutation
    std::vector<int> ordinati = n;
    std::sort(ordinati.begin(), ordinati.end());
    EXPECT_EQ(ordinati, (std::vector<int>{1, 2, 3}));

    dx::LogCapture log;
    VF::StampaArray(std::vector<Vector3>{{1, 2, 3}, {0, 0, 0}});
    // One log line is written per element.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "(1, 2, 3)");
}
