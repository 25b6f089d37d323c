#pragma once
// Registers the reflection types of the scene dressing, so a type can be looked up by name
// (dx::TypeRegistry::Find("GestoreLuci")) before any instance of it exists. Safe to call repeatedly.
void RegistraTipiScena();
