#pragma once
// Error codes of the remote value store's answers (no operation of the client returns them).
#include <cstdint>

enum class ErroreNetwork : std::int32_t {
    NessunErrore = 0,
    ErroreParsing = 1,
    CampoNonDisponibile = 2,
    UsernameNonDisponibile = 3,
    MailNonDisponibile = 4,
    PasswordErrata = 5,
    UsernameNonTrovato = 6,
    MailNonTrovata = 7,
    MailNecessaria = 8,
    ErroreDiRete = 9,
    ErroreSconosciuto = 10
};
