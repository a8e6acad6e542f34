/*
 * Carries requests from the game to a transport and their results back. Each request is a Slot
 * shared by the caller's HttpRequest and the list of pending ones here; poll() fills it, and the
 * caller reads it through its handle. The slot's `owner` is set only while the request is pending,
 * which lets a handle be cancelled or destroyed at any time, even after the Http system. A refused
 * address or a failed start gives a handle that is already done.
 */
#include "platform/services/http.h"

#include <algorithm>
#include <stdexcept>

#include "platform/services/app_services.h"

namespace derrick {

struct HttpRequest::Slot {
  std::uint64_t id = 0;
  Http* owner = nullptr;  // null once ended, or once the Http system has gone
  bool done = false;
  HttpResult result;
};

namespace {

// Static, so result() can return a reference even when a request has no result to show.
const HttpResult& emptyResult() {
  static const HttpResult empty;
  return empty;
}

}  // namespace

std::string_view failureName(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::none:
      return "none";
    case HttpFailure::badAddress:
      return "bad address";
    case HttpFailure::refusedScheme:
      return "refused scheme";
    case HttpFailure::tooManyRedirects:
      return "too many redirects";
    case HttpFailure::timeout:
      return "timeout";
    case HttpFailure::tooLarge:
      return "too large";
    case HttpFailure::status:
      return "HTTP status";
    case HttpFailure::network:
      return "network";
  }
  // Reached only by a number that is none of the enumerators.
  return "unknown";
}

std::pair<HttpFailure, std::string> whyRequestRefused(std::string_view url) {
  // Tested first because the address check below accepts market addresses, which cannot be
  // fetched.
  if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
    return {HttpFailure::refusedScheme, "only http and https addresses are fetched"};
  // The same plain-ASCII, with-a-host rule as the addresses the game opens.
  if (std::string why = whyAddressRefused(url); !why.empty()) return {HttpFailure::badAddress, why};
  return {HttpFailure::none, {}};
}

// ---- HttpRequest ----------------------------------------------------------------------------

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
  // Without this test, moving a request onto itself would cancel it.
  if (this != &other) {
    cancel();
    slot_ = std::move(other.slot_);
  }
  return *this;
}

HttpRequest::~HttpRequest() { cancel(); }

// An empty handle, as after cancel(), counts as done, so waiting on it ends.
bool HttpRequest::done() const { return !slot_ || slot_->done; }

const HttpResult& HttpRequest::result() const { return slot_ && slot_->done ? slot_->result : emptyResult(); }

void HttpRequest::cancel() {
  // The handle's own share keeps the slot alive while Http takes it off the pending list; it is
  // let go only afterwards.
  if (slot_ && !slot_->done && slot_->owner) slot_->owner->cancel(*slot_);
  slot_.reset();
}

// ---- Http -----------------------------------------------------------------------------------

Http::Http(World&) {}

Http::~Http() {
  for (auto& slot : pending_) slot->owner = nullptr;
}

void Http::setTransport(std::unique_ptr<HttpTransport> transport) {
  // The new transport knows nothing of the old one's ids, so these requests end here as network
  // failures.
  for (auto& slot : pending_) {
    slot->owner = nullptr;
    slot->done = true;
    slot->result = {HttpFailure::network, 0, {}, "http: the request was dropped with its transport"};
  }
  pending_.clear();
  transport_ = std::move(transport);
}

HttpRequest Http::get(std::string_view url, HttpBody body) {
  auto slot = std::make_shared<HttpRequest::Slot>();
  slot->id = nextId_++;
  if (auto [failure, why] = whyRequestRefused(url); failure != HttpFailure::none) {
    slot->done = true;
    slot->result = {failure, 0, {}, "http: not fetching this address: " + why};
    return HttpRequest(std::move(slot));
  }
  try {
    // Made at the first accepted address, unless setTransport() has supplied one.
    if (!transport_) transport_ = makeHttpTransport();
    transport_->start(slot->id, std::string(url), body);
  } catch (const std::exception& e) {
    slot->done = true;
    slot->result = {HttpFailure::network, 0, {}, std::string("http: cannot start a request: ") + e.what()};
    return HttpRequest(std::move(slot));
  }
  // Listed only once the start has succeeded, so a throw leaves nothing pending and is not counted
  // as sent.
  ++sent_;
  slot->owner = this;
  pending_.push_back(slot);
  return HttpRequest(std::move(slot));
}

void Http::poll() {
  // Also keeps a poll before the first request from using a null transport.
  if (pending_.empty()) return;
  ended_.clear();
  transport_->poll(waitPerPoll_, ended_);
  for (auto& [id, result] : ended_) {
    auto it =
        std::find_if(pending_.begin(), pending_.end(), [id = id](const auto& s) { return s->id == id; });
    if (it == pending_.end()) continue;  // cancelled meanwhile
    HttpRequest::Slot& slot = **it;
    slot.done = true;
    // The transport is finished with this id, so a later cancel() of the handle must not reach it.
    slot.owner = nullptr;
    slot.result = std::move(result);
    pending_.erase(it);
  }
}

void Http::cancel(HttpRequest::Slot& slot) {
  slot.owner = nullptr;
  if (transport_) transport_->cancel(slot.id);
  std::erase_if(pending_, [&](const auto& s) { return s.get() == &slot; });
}

}  // namespace derrick
