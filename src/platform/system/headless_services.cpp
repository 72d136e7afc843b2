/*
 * Records the addresses that pass the web address check, without opening them.
 */
#include "platform/system/headless_services.h"

#include "platform/system/web_address.h"

namespace mj {

void HeadlessServices::OpenUrl(const std::string& url) {
    if (AcceptWebAddress(url)) openedUrls.push_back(url);
}

}  // namespace mj
