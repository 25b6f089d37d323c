#pragma once
// Templates of the keyed save packet (included by VeskoFramework.h).
#include "platform/core/Json.h"
#include "platform/core/Reflection.h"

template <class T>
std::string VeskoFramework::ConvertiInStringa(const std::string& chiave, const T& valore, bool criptato) {
    dx::Json j = dx::Json::object();
    j["chiave"] = chiave;
    dx::Json v;
    dx::ToJsonAny(valore, v);
    j["valore"] = std::move(v);
    std::string testo = dx::json::Dump(j);
    return criptato ? ToBase64(testo, false) : testo;
}

template <class T>
T VeskoFramework::ConvertiInOggetto(std::string_view stringa) {
    auto j = dx::json::Parse(stringa);
    if (!j) return T{};
    auto it = j->is_object() ? j->find("valore") : j->end();
    T out{};
    if (it == j->end() || !dx::FromJsonAny(*it, out)) {
        dx::Log::Warning("PACCHETTO SALVATAGGIO: il testo non contiene un valore del tipo richiesto!");
        return T{};
    }
    return out;
}
