/*
 * Turns the reply to a script into its plain value: an exception is looked for first and thrown as
 * an `Error`, and only then is a result required.
 */
#include "cdp/page/evaluation_reply.h"

#include "util/error.h"

namespace vemra {
namespace {

std::string summarize_exception(const Json& details) {
  const Json& exception = member(details, "exception");
  // A thrown string, as in `throw "no"`, has a value but no description, so the summary is "no".
  if (auto summary = string_at(exception, exception.contains("description") ? "description" : "value")) return *summary;
  return string_at(details, "text").value_or("unknown exception");
}

Json remote_object_value(Json object) {
  if (object.contains("value")) return std::move(object["value"]);
  return string_at(object, "unserializableValue");
}

}  // namespace

Json evaluation_value(Json reply) {
  if (reply.contains("exceptionDetails")) {
    throw Error("javascript exception: {}", summarize_exception(reply["exceptionDetails"]));
  }
  if (!reply.contains("result")) throw Error("Runtime.evaluate missing result");
  return remote_object_value(std::move(reply["result"]));
}

}  // namespace vemra
