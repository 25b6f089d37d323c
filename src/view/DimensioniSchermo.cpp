#include "view/DimensioniSchermo.h"

#include <cmath>
#include <cstdint>

#include "platform/app/Application.h"
#include "view/Vista.h"

DX_REFLECT_BEGIN(DimensioniSchermo, dx::Behaviour)
// A static operation, reachable by name for scripted calls.
t->methods.push_back({"CalcolaDiagonale", 0, [](void*, const dx::Value*, dx::Value* risultato) {
                          if (risultato) *risultato = DimensioniSchermo::CalcolaDiagonale();
                          return true;
                      }});
DX_REFLECT_END()

float DimensioniSchermo::CalcolaDiagonale() {
    // 64-bit, so that no screen size can overflow the sum of squares.
    const std::int64_t w = dx::Screen::width(), h = dx::Screen::height();
    return float(std::sqrt(double(w * w + h * h))) / vista::DensitaSchermo();
}
