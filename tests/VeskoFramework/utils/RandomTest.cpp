// Random values, placement, shuffling, weighted choice and the non-repeating randomiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "VeskoFramework/Scripts/utils/Box.h"
#include "VeskoFramework/Scripts/utils/RandomizerNonRipete.h"
#include "VeskoFramework/Scripts/utils/Sfera.h"
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

using dx::Vector3;
using VF = VeskoFramework;

// Reseeding before each test makes its draws repeatable, whatever ran earlier. Adding or
// reordering draws inside a test changes the values that later lines see.
class VeskoRandom : public ::testing::Test {
  protected:
    void SetUp() override { dx::Random::InitState(1234); }
};

// The two corners may come in any order, because the limits are taken per axis: x values 3 and 1
// give 1 to 3, and z values 5 and -1 give -1 to 5. The centre on z is then (-1 + 5) / 2 = 2.
TEST_F(VeskoRandom, BoxFromCornersLimitsAndClamp) {
    Box box(Vector3(3, 0, 5), Vector3(1, 2, -1));
    EXPECT_TRUE(box.TipoVertici());
    EXPECT_EQ(box.xMinima, 1);
    EXPECT_EQ(box.xMassima, 3);
    EXPECT_EQ(box.yMinima, 0);
    EXPECT_EQ(box.yMassima, 2);
    EXPECT_EQ(box.zMinima, -1);
    EXPECT_EQ(box.zMassima, 5);
    EXPECT_EQ(box.Clampa(Vector3(4, 1, 7)), Vector3(3, 1, 5));
    EXPECT_EQ(VF::ClampBox(Vector3(4, 1, 7), box), Vector3(3, 1, 5));
    EXPECT_EQ(box.GetDimensioni(), Vector3(2, 2, 6));
    EXPECT_EQ(box.GetCentro(), Vector3(2, 1, 2));
    // Faces count as inside.
    EXPECT_TRUE(box.IsPositionInside(Vector3(1, 2, 5)));
    EXPECT_TRUE(box.IsPositionOutside(Vector3(1, 2, 5.01f)));

    // Built from four numbers, the box has x and y limits and stays flat at z = 0.
    Box limiti(0, 4, 0, 2);
    EXPECT_TRUE(limiti.TipoCoordinate());
    EXPECT_EQ(limiti.zMassima, 0);
    EXPECT_EQ(limiti.GetCentro(), Vector3(2, 1, 0));
    // For a box made from coordinates the limits are the source and the corners are derived, so
    // after editing a limit Aggiorna must run before the corners are read.
    limiti.xMassima = 10;
    limiti.Aggiorna();
    EXPECT_EQ(limiti.verticeAngoloUno, Vector3(10, 2, 0));
}

TEST_F(VeskoRandom, ValuesStayInTheirRanges) {
    // Flat on z, both limits being 3, so a random point must land on exactly that z to count as
    // inside.
    Box box(Vector3(-1, 2, 3), Vector3(1, 4, 3));
    const Sfera sfera(Vector3(10, 0, 0), 2);
    for (int i = 0; i < 500; ++i) {
        const float f = VF::Random(dx::Vector2(2, 3));
        EXPECT_TRUE(f >= 2 && f <= 3);
        // The integer range leaves out its upper bound, unlike the float range above, which admits
        // both ends.
        const int n = VF::RandomIntero(Vector2Int(-2, 2));
        EXPECT_TRUE(n >= -2 && n < 2);
        EXPECT_TRUE(box.IsPositionInside(VF::RandomInsideBox(box)));
        EXPECT_TRUE(box.IsPositionInside(box.Random()));
        // The small margin over the radius of 2 absorbs float rounding.
        EXPECT_LE(Vector3::Distance(VF::RandomInsideSphere(sfera), sfera.origineSfera), 2.0001f);
        EXPECT_NEAR(Vector3::Distance(VF::RandomOnSphere(sfera), sfera.origineSfera), 2, 1e-4);
        const Vector3 v = VF::RandomVector3(Vector3(0, 10, 20), Vector3(1, 11, 21));
        EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 10 && v.y <= 11 && v.z >= 20 && v.z <= 21);
    }
    // The curve shapes the distribution: a constant curve gives a constant value.
    EXPECT_FLOAT_EQ(VF::RandomCurva(10, 20, [](float) { return 0.5f; }), 15);
    // A curve fixed at 1 always picks the top of the range: 10 + (20 - 10) * 1 = 20.
    const dx::AnimationCurve sempreUno{dx::Keyframe(0, 1), dx::Keyframe(1, 1)};
    EXPECT_FLOAT_EQ(VF::RandomCurva(10, 20, sempreUno), 20);
}

TEST_F(VeskoRandom, RandomEscludiNumero) {
    EXPECT_EQ(VF::RandomEscludiNumero(0, 1, 0), 0);  // every draw is the excluded one
    // With -1 as the fourth argument the result is exactly the lower bound, not a random number.
    EXPECT_EQ(VF::RandomEscludiNumero(5, 9, 7, -1), 5);
    for (int i = 0; i < 100; ++i) EXPECT_NE(VF::RandomEscludiNumero(0, 3, 1), 1);
}

TEST_F(VeskoRandom, PlacementWithSpacing) {
    Box grande(0, 100, 0, 100, 0, 100);
    auto punti = VF::RandomInsideBox(20, 5, grande);
    ASSERT_EQ(punti.size(), 20u);
    // Each pair is checked once, since spacing must hold between all points and not just between
    // consecutive ones.
    for (std::size_t i = 0; i < punti.size(); ++i)
        for (std::size_t j = i + 1; j < punti.size(); ++j)
            EXPECT_GE(Vector3::Distance(punti[i], punti[j]), 5);

    const Sfera sfera(Vector3(0, 0, 0), 10);
    for (const Vector3& p : VF::RandomOnSphere(5, 1, sfera)) EXPECT_NEAR(p.magnitude(), 10, 1e-3);
    EXPECT_EQ(VF::RandomInsideSphere(5, 1, sfera).size(), 5u);

    {
        dx::LogCapture log;
        Box piccola(0, 1, 0, 1, 0, 1);
        // The diagonal of a unit cube is about 1.73, so no second point can be 5 away from the
        // first. The call returns the one point it placed and warns.
        EXPECT_EQ(VF::RandomInsideBox(10, 5, piccola).size(), 1u);
        EXPECT_TRUE(log.Contains("RANDOM: spazio esaurito. Ritorno un array più piccolo!"));
    }
    dx::LogCapture log;
    // The requested kind decides which shape is needed: a sphere does not serve for InsideBox, nor
    // a box for OnSphere. Both calls return nothing and log the same message, hence the count of
    // 2.
    EXPECT_TRUE(VF::GeneraPosizioniCasuali(3, 1, TipoPosizioneRandom::InsideBox, &sfera).empty());
    EXPECT_TRUE(VF::GeneraPosizioniCasuali(3, 1, TipoPosizioneRandom::OnSphere, nullptr, &grande).empty());
    EXPECT_EQ(log.Count("RANDOM: Non hai specificato la forma geometrica corretta!"), 2);
    EXPECT_TRUE(VF::GeneraPosizioniCasuali(0, 1, TipoPosizioneRandom::InsideBox, nullptr, &grande).empty());
}

TEST_F(VeskoRandom, PlacementAwayFromObstacles) {
    Box box(0, 10, 0, 1, 0, 1);
    // With a distance of 1.5 around x = 2 and x = 8, the stretch from 3.5 to 6.5 is clear of both
    // obstacles, so a valid point exists.
    const std::vector<Vector3> ostacoli = {{2, 0.5f, 0.5f}, {8, 0.5f, 0.5f}};
    for (int i = 0; i < 50; ++i) {
        const Vector3 p = VF::RandomInsideBox(ostacoli, 1.5f, box);
        for (const Vector3& o : ostacoli) EXPECT_GT(Vector3::Distance(p, o), 1.5f);
    }
    dx::LogCapture log;
    // No point of this box is 100 away from its centre, so the search gives up, logs and returns
    // the zero vector.
    EXPECT_EQ(VF::RandomInsideBox(Vector3(5, 0.5f, 0.5f), 100, box), Vector3(0, 0, 0));
    EXPECT_TRUE(log.Contains("RANDOM INSIDE BOX: non trovo punti che non intersechino gli ostacoli"));
}

TEST_F(VeskoRandom, ElementsAndShuffle) {
    const std::vector<int> vuoto;
    // An empty container and a null pointer both give the default value of the element type, here
    // 0.
    EXPECT_EQ(VF::RandomElemento(vuoto), 0);
    EXPECT_EQ(VF::RandomElemento(static_cast<const std::vector<int>*>(nullptr)), 0);
    const std::array<int, 1> uno = {7};
    EXPECT_EQ(VF::ElementoCasuale(uno), 7);
    std::set<int> visti;
    const int tre[] = {1, 2, 3};
    // A hundred draws make it practically certain that all three elements appear, the last one
    // included, so an index range one short would show up.
    for (int i = 0; i < 100; ++i) visti.insert(VF::RandomElemento(tre));
    EXPECT_EQ(visti.size(), 3u);

    std::vector<int> v(50);
    // Distinct values equal to their index let the sorted copy prove that shuffling neither loses
    // nor duplicates an element.
    for (int i = 0; i < 50; ++i) v[i] = i;
    VF::Mischia(v);
    std::vector<int> ordinati = v;
    std::sort(ordinati.begin(), ordinati.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ordinati[i], i);
    EXPECT_NE(v, ordinati);  // 1 in 50! of failing by chance
    std::vector<int> singolo = {4};
    VF::Mischia(singolo);
    EXPECT_EQ(singolo[0], 4);
}

TEST_F(VeskoRandom, ValoreCasuale) {
    const char valori[] = {'a', 'b', 'c'};
    // The weights are normalised in place, so the caller's vector changes: 50, 30 and 20 sum to
    // 100 and become 0.5, 0.3 and 0.2. Later calls in the loop receive weights that already sum to
    // 1.
    std::vector<float> pesi = {50, 30, 20};
    std::set<char> visti;
    for (int i = 0; i < 200; ++i) visti.insert(VF::ValoreCasuale(valori, pesi));
    EXPECT_EQ(visti.size(), 3u);
    EXPECT_NEAR(pesi[0], 0.5f, 1e-6);
    EXPECT_NEAR(pesi[1], 0.3f, 1e-6);
    EXPECT_NEAR(pesi[2], 0.2f, 1e-6);

    // The sum is 4, so 1 and 3 become 0.25 and 0.75.
    std::array<float, 2> nonNormalizzati = {1, 3};
    const int due[] = {10, 20};
    VF::ValoreCasuale(due, nonNormalizzati);
    EXPECT_FLOAT_EQ(nonNormalizzati[0], 0.25f);
    EXPECT_FLOAT_EQ(nonNormalizzati[1], 0.75f);

    std::vector<float> soloB = {0, 1};
    for (int i = 0; i < 50; ++i) {
        const int r = VF::ValoreCasuale(due, soloB);
        EXPECT_TRUE(r == 20 || r == 10);  // u = 1 falls outside every interval: the first value
    }

    dx::LogCapture log;
    // One weight for two values: the call warns and falls back to the first value.
    std::vector<float> corto = {1};
    EXPECT_EQ(VF::ValoreCasuale(due, corto), 10);
    EXPECT_TRUE(log.Contains("VALORE CASUALE: imposta tanti valori quante percentuali!"));
    std::vector<float> zeri = {0, 0};
    EXPECT_EQ(VF::ValoreCasuale(due, zeri), 10);
    EXPECT_EQ(zeri[0], 0);  // nothing to normalise to: weights untouched
}

TEST_F(VeskoRandom, RandomizerCyclesWithoutRepeats) {
    // Repeated because a number drawn twice across the border between two cycles would show up
    // only in some runs.
    for (int prova = 0; prova < 50; ++prova) {
        RandomizerNonRipete r(0, 3);
        std::set<int> ciclo;
        for (int i = 0; i < 3; ++i) {
            // The flag has to stay false until the last number of the range is out, so it is
            // checked before each of the three draws.
            EXPECT_FALSE(r.HaEstrattoTuttiAlmenoUnaVolta());
            ciclo.insert(r.Estrai());
        }
        EXPECT_EQ(ciclo, (std::set<int>{0, 1, 2}));
        EXPECT_TRUE(r.HaEstrattoTuttiAlmenoUnaVolta());
        const int terzo = r.GetUltimoNumeroEstratto();
        // The fourth draw opens a new cycle and must still differ from the third. The draw count
        // keeps running across cycles and reaches 4.
        EXPECT_NE(r.Estrai(), terzo);
        EXPECT_EQ(r.GetNumeroEstrazioniEffettuate(), 4);
    }
    RandomizerNonRipete r(10, 13);
    std::set<int> visti;
    for (int i = 0; i < 2; ++i) visti.insert(r.Estrai());
    // The marks are indexed from the lower limit, so number 10 is at index 0.
    for (int n : visti) EXPECT_TRUE(r.NumeriEstratti()[n - 10]);
    visti.insert(r.Estrai());
    EXPECT_EQ(visti, (std::set<int>{10, 11, 12}));
}

TEST_F(VeskoRandom, RandomizerEdgeCases) {
    // The upper limit is excluded, so only 5 can come out, and the rule against immediate repeats
    // has to give way.
    RandomizerNonRipete uno(5, 6);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(uno.Estrai(), 5);

    // The only number left is the last one drawn: it is drawn again rather than hanging.
    RandomizerNonRipete r(0, 3);
    for (int i = 0; i < 3; ++i) r.Estrai();
    const int ultimo = r.GetUltimoNumeroEstratto();
    for (int k = 0; k < 3; ++k)
        if (k != ultimo) r.SetNumeroComeGiaEstratto(k);
    EXPECT_EQ(r.Estrai(), ultimo);

    RandomizerNonRipete marcati(0, 2);
    marcati.SetNumeroComeGiaEstratto(0);
    marcati.SetNumeroComeGiaEstratto(1);  // all marked: a new cycle
    EXPECT_TRUE(marcati.HaEstrattoTuttiAlmenoUnaVolta());
    // Starting the new cycle clears the marks, while the record that every number has been out
    // once stays true.
    EXPECT_FALSE(marcati.NumeriEstratti()[0]);

    dx::LogCapture log;
    RandomizerNonRipete vuoto(4, 4);
    // An empty range returns its lower limit, and the draw is not counted.
    EXPECT_EQ(vuoto.Estrai(), 4);
    EXPECT_EQ(vuoto.GetNumeroEstrazioniEffettuate(), 0);
    marcati.SetNumeroComeGiaEstratto(7);
    // The empty range and the mark outside the limits together account for three lines.
    EXPECT_EQ(log.Count("RANDOM: "), 3);
    // New limits make the same object usable again: with two numbers available, two draws in a row
    // must differ.
    vuoto.AggiornaLimiti(0, 2);
    const int a = vuoto.Estrai();
    EXPECT_NE(vuoto.Estrai(), a);
}
