#pragma once
// Registers the reflection types of the app shell, so a type can be looked up by name
// (dx::TypeRegistry::Find("Interfaccia")) before any instance of it exists. Safe to call repeatedly.
void RegistraTipiUI();
