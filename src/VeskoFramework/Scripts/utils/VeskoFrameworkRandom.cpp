// Random values and random placement.
#include "VeskoFramework/Scripts/utils/Box.h"
#include "VeskoFramework/Scripts/utils/Sfera.h"
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"

using dx::Vector2;
using dx::Vector3;

float VeskoFramework::Random(Vector2 intervallo) {
    return dx::Random::Range(intervallo.x, intervallo.y);
}
int VeskoFramework::RandomIntero(Vector2Int intervallo) {
    return dx::Random::Range(intervallo.x, intervallo.y);
}
// Each axis has its own draw; sharing one number would put the results on the diagonal from min to
// max.
Vector3 VeskoFramework::RandomVector3(float min, float max) {
    const float x = dx::Random::Range(min, max);
    const float y = dx::Random::Range(min, max);
    const float z = dx::Random::Range(min, max);
    return {x, y, z};
}
Vector3 VeskoFramework::RandomVector3(Vector3 min, Vector3 max) {
    const float x = dx::Random::Range(min.x, max.x);
    const float y = dx::Random::Range(min.y, max.y);
    const float z = dx::Random::Range(min.z, max.z);
    return {x, y, z};
}
// Draws a number, lets the curve reshape it and maps it from 0..1 to min..max. Where the curve is
// flat, many draws land near the same result, which makes that result more frequent. With no curve
// set, the draw is used as it is.
float VeskoFramework::RandomCurva(float min, float max, const Curva& curvaDistribuzione) {
    const float u = dx::Random::Value();
    return Remappa(curvaDistribuzione ? curvaDistribuzione(u) : u, 0, 1, min, max);
}
float VeskoFramework::RandomCurva(float min, float max, const dx::AnimationCurve& curvaDistribuzione) {
    // The lambda holds a reference to the curve, which is enough because it is used just during
    // this call.
    return RandomCurva(min, max, [&curvaDistribuzione](float t) { return curvaDistribuzione.Evaluate(t); });
}
// Draws again while the excluded number comes up. When the attempts run out, or tentativiMassimi
// is zero or less, the result is minimo, whatever numeroDaEscludere is.
int VeskoFramework::RandomEscludiNumero(int minimo, int massimo, int numeroDaEscludere,
                                        int tentativiMassimi) {
    for (int i = 0; i < tentativiMassimi; ++i) {
        const int n = dx::Random::Range(minimo, massimo);
        if (n != numeroDaEscludere) return n;
    }
    return minimo;
}

// The other forms that draw a single point from a box come down to this one: they build a Box from
// their limits or corners, or test the points drawn here against obstacles.
Vector3 VeskoFramework::RandomInsideBox(const Box& box) {
    return RandomVector3(Vector3{box.xMinima, box.yMinima, box.zMinima},
                         Vector3{box.xMassima, box.yMassima, box.zMassima});
}
Vector3 VeskoFramework::RandomInsideBox(float xMinima, float xMassima, float yMinima, float yMassima,
                                        float zMinima, float zMassima) {
    return RandomInsideBox(Box(xMinima, xMassima, yMinima, yMassima, zMinima, zMassima));
}
// No z limits are given, so the Box constructor called here decides the depth.
Vector3 VeskoFramework::RandomInsideBox(float xMinima, float xMassima, float yMinima, float yMassima) {
    return RandomInsideBox(Box(xMinima, xMassima, yMinima, yMassima));
}
Vector3 VeskoFramework::RandomInsideBox(Vector3 verticeUno, Vector3 verticeDue) {
    return RandomInsideBox(Box(verticeUno, verticeDue));
}
Vector3 VeskoFramework::RandomInsideSphere(const Sfera& sfera) {
    return RandomInsideSphere(sfera.origineSfera, sfera.raggioSfera);
}
Vector3 VeskoFramework::RandomInsideSphere(Vector3 centro, float raggio) {
    // Scales a point of the unit sphere by raggio and then moves it to centro; the order matters,
    // as scaling last would move the centre too.
    return centro + dx::Random::InsideUnitSphere() * raggio;
}
Vector3 VeskoFramework::RandomOnSphere(const Sfera& sfera) {
    return RandomOnSphere(sfera.origineSfera, sfera.raggioSfera);
}
Vector3 VeskoFramework::RandomOnSphere(Vector3 centro, float raggio) {
    return centro + dx::Random::OnUnitSphere() * raggio;
}

// Like the two sphere versions below, passes its own shape and null for the other;
// GeneraPosizioniCasuali reads just the one that tipo asks for.
std::vector<Vector3> VeskoFramework::RandomInsideBox(int numero, float distanzaMinima, const Box& box,
                                                     int tentativiMassimi) {
    return GeneraPosizioniCasuali(numero, distanzaMinima, TipoPosizioneRandom::InsideBox, nullptr, &box,
                                  tentativiMassimi);
}
std::vector<Vector3> VeskoFramework::RandomInsideSphere(int numero, float distanzaMinima, const Sfera& sfera,
                                                        int tentativiMassimi) {
    return GeneraPosizioniCasuali(numero, distanzaMinima, TipoPosizioneRandom::InsideSphere, &sfera, nullptr,
                                  tentativiMassimi);
}
std::vector<Vector3> VeskoFramework::RandomOnSphere(int numero, float distanzaMinima, const Sfera& sfera,
                                                    int tentativiMassimi) {
    return GeneraPosizioniCasuali(numero, distanzaMinima, TipoPosizioneRandom::OnSphere, &sfera, nullptr,
                                  tentativiMassimi);
}

// Places points one by one, drawing each again until it keeps distanzaMinima from all those
// already accepted. The result can be shorter than numero when space runs out, so callers must use
// its size. It is empty when the shape is missing or numero isn't positive.
std::vector<Vector3> VeskoFramework::GeneraPosizioniCasuali(int numero, float distanzaMinima,
                                                            TipoPosizioneRandom tipo, const Sfera* sfera,
                                                            const Box* box, int tentativiMassimi) {
    const bool manca =
        (tipo == TipoPosizioneRandom::InsideBox && !box) ||
        ((tipo == TipoPosizioneRandom::InsideSphere || tipo == TipoPosizioneRandom::OnSphere) && !sfera);
    if (manca) {
        dx::Log::Warning("RANDOM: Non hai specificato la forma geometrica corretta!");
        return {};  // there is no shape to draw from
    }
    auto estrai = [&]() -> Vector3 {
        switch (tipo) {
            case TipoPosizioneRandom::InsideBox:
                return RandomInsideBox(*box);
            case TipoPosizioneRandom::InsideSphere:
                return RandomInsideSphere(*sfera);
            case TipoPosizioneRandom::OnSphere:
                return RandomOnSphere(*sfera);
        }
        return {};
    };
    std::vector<Vector3> posizioni;
    if (numero <= 0) return posizioni;
    // The test above must come first: a negative numero would turn into a huge size here.
    posizioni.reserve(static_cast<std::size_t>(numero));
    for (int k = 0; k < numero; ++k) {
        Vector3 p = estrai();
        // Counted afresh for each point, so tentativiMassimi limits the redraws of one point and
        // not of the whole array.
        int tentativi = 0;
        // j moves on just when the pair is far enough apart. After a redraw it goes back to 0,
        // since the new point hasn't been compared with the earlier ones.
        for (std::size_t j = 0; j < posizioni.size();) {
            if (Vector3::Distance(p, posizioni[j]) < distanzaMinima) {
                // With tentativiMassimi at 3, three clashes lead to a redraw and the fourth ends
                // the search, returning the points accepted so far.
                if (++tentativi > tentativiMassimi) {
                    dx::Log::Info("RANDOM: spazio esaurito. Ritorno un array più piccolo!");
                    return posizioni;
                }
                p = estrai();
                j = 0;
            } else {
                ++j;
            }
        }
        posizioni.push_back(p);
    }
    return posizioni;
}

Vector3 VeskoFramework::RandomInsideBox(Vector3 posizioneDaNonIntersecare, float raggio, const Box& box,
                                        int tentativiMassimi) {
    // Treats the single position as a list of one. The span points at the parameter, which lives
    // until this call returns.
    return RandomInsideBox(std::span<const Vector3>(&posizioneDaNonIntersecare, 1), raggio, box,
                           tentativiMassimi);
}
// Draws points until one is farther than raggio from every obstacle; a distance equal to raggio
// still counts as touching. With no obstacles the first draw is returned, provided that
// tentativiMassimi is at least 1.
Vector3 VeskoFramework::RandomInsideBox(std::span<const Vector3> ostacoli, float raggio, const Box& box,
                                        int tentativiMassimi) {
    for (int i = 0; i < tentativiMassimi; ++i) {
        const Vector3 p = RandomInsideBox(box);
        bool tocca = false;
        for (const Vector3& o : ostacoli)
            if (Vector3::Distance(p, o) <= raggio) {
                tocca = true;
                break;
            }
        if (!tocca) return p;
    }
    dx::Log::Warning("RANDOM INSIDE BOX: non trovo punti che non intersechino gli ostacoli");
    // This default point is not checked against the box or the obstacles; the warning is what
    // tells it from a real result.
    return {};
}
