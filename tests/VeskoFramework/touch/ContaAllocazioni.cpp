/*
 * Replaces the global allocation operators with malloc and free, passing allocations through
 * Alloca, which counts them while the switch is on.
 */
#include "ContaAllocazioni.h"

#include <cstdlib>
#include <new>

namespace {
bool g_acceso = false;
long long g_totale = 0;

void* Alloca(std::size_t n) {
    if (g_acceso) ++g_totale;
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace conta_allocazioni {
void Attiva(bool acceso) {
    g_acceso = acceso;
}
long long Totale() {
    return g_totale;
}
void Azzera() {
    g_totale = 0;
}
}  // namespace conta_allocazioni

void* operator new(std::size_t n) {
    return Alloca(n);
}
void* operator new[](std::size_t n) {
    return Alloca(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
