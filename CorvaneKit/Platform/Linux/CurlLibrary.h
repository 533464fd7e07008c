#pragma once

#include <curl/curl.h>

#include <string>

namespace corvane {

// libcurl, loaded when the first HTTPS request is made rather than when the
// program starts: with its TLS, Kerberos and LDAP libraries it is most of what
// a start maps, and the headless commands and most runs make no request.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL* handle);
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* handle);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* handle);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned int count, int timeout, int* ready);

    // The library, loaded and initialised on the first call (from any thread);
    // null when it cannot be loaded, with the reason in `why`.
    static const CurlLibrary* load(std::string* why = nullptr);
};

}  // namespace corvane
