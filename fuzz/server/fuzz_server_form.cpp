// The /request.php form as it arrives: parsed, then each field the server reads checked as the server checks
// it.

#include "GameDocumentValidator.h"
#include "TextRules.h"
#include "UrlEncodedForm.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto form = rovix::server::UrlEncodedForm::parse(body, error);
    if (!form) {
        if (error.empty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    rovix::server::nameProblem(form->value("playerId"));
    rovix::server::nameProblem(form->value("playerName"));
    rovix::server::GameDocumentValidator::problem(form->value("sendData"));
    return 0;
}
