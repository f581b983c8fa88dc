#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rovix::server {

// The fields of an application/x-www-form-urlencoded body, percent-decoded ("+" is a space).
class UrlEncodedForm {
public:
    // Nothing, with the reason in error, when an escape is broken or a field name comes twice (two values for
    // one field would let two readers of the same form disagree). Empty segments ("a=1&&b=2") are skipped.
    static std::optional<UrlEncodedForm> parse(std::string_view body, std::string& error);

    bool has(const std::string& name) const { return _fields.count(name) != 0; }
    // The field's value; empty when absent.
    const std::string& value(const std::string& name) const;

private:
    std::map<std::string, std::string> _fields;
};

} // namespace rovix::server
