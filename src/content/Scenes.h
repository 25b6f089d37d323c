#pragma once
// Registers the app's scenes with the scene manager: the first scene ("PrimaScena") and the main
// scene ("Prova").
namespace dexilo::content {

inline constexpr const char* kFirstScene = "PrimaScena";
inline constexpr const char* kMainScene = "Prova";

void RegisterScenes();

}  // namespace dexilo::content
