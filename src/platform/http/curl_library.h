// libcurl, opened at run time instead of linked: the library and the TLS, directory and name
// lookup libraries it pulls in take a good part of a cold start to map and relocate, and a run
// needs them only once its first transfer starts. A program calls PreloadCurl() first thing, so
// the loading overlaps its own start-up on a background thread; the HTTP code reaches every curl
// function through Curl(), which waits for that load (or does it) on first use.
//
// Curl() also runs curl_global_init once, on the thread that loads the library.
// Thread: any thread. Failures: Curl() throws std::runtime_error when libcurl cannot be loaded or
// lacks a function (every later call throws the same).
#pragma once

#include <curl/curl.h>

namespace hotshell::http {

struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_pause) easy_pause;
  decltype(&::curl_easy_escape) easy_escape;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_free) free;
  decltype(&::curl_getdate) getdate;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_info_read) multi_info_read;
};

// Starts loading libcurl on a background thread and returns at once; later calls do nothing.
void PreloadCurl();

// The loaded library's functions; loads it first (or waits for PreloadCurl's load).
const CurlLibrary& Curl();

}  // namespace hotshell::http
