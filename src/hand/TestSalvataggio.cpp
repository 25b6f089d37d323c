/*
 * Passes a pose between scriptMovimento and posaSalvata in both directions, and logs the leading
 * part of a version text read from the preferences. Carica hands over whatever posaSalvata holds,
 * even when Salva has not run.
 */
#include "hand/TestSalvataggio.h"

#include "hand/Movimento.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

DX_REFLECT_BEGIN(TestSalvataggio, dx::Behaviour)
DX_FIELD(scriptMovimento)
DX_FIELD(indiceSalvataggio)
DX_FIELD(posaSalvata)
DX_METHOD(Salva)
DX_METHOD(Carica)
DX_METHOD(Test)
DX_REFLECT_END()

void TestSalvataggio::Salva() {
    if (scriptMovimento)
        posaSalvata = scriptMovimento->SalvaPosa(indiceSalvataggio);
    else
        dx::Log::Warning("TestSalvataggio: scriptMovimento is not set");
}

void TestSalvataggio::Carica() {
    if (scriptMovimento)
        scriptMovimento->CaricaPosa(posaSalvata);
    else
        dx::Log::Warning("TestSalvataggio: scriptMovimento is not set");
}

void TestSalvataggio::Test() {
    const std::string versione = dx::Prefs::Current().GetString("CurrentVersion");
    // Without a full stop find gives npos and substr keeps the whole text; "1.4.2" logs "1".
    dx::Log::Info(versione.substr(0, versione.find('.')));
}
