#pragma once
// The one rule for addresses the game may hand to a web browser.
#include <string>
#include <string_view>

namespace mj {

// True for "http://host..." or "https://host..." (scheme in any case) with a
// host and no spaces or control characters anywhere.
bool IsWebAddress(std::string_view url);

// Applies IsWebAddress and logs the outcome: "open url: <url>" when the
// address may be opened, a refusal naming the address otherwise.
bool AcceptWebAddress(std::string_view url);

}  // namespace mj
