#pragma once
// Counts calls of the global allocation functions while counting is on. Linking ContaAllocazioni.cpp
// replaces those functions for the whole executable (the allocation test and the touch benchmark).
namespace conta_allocazioni {
void Attiva(bool acceso);
long long Totale();
void Azzera();
}  // namespace conta_allocazioni
