/*
 * Runs an operation and turns the three kinds of exception caught here into an Outcome; an
 * exception of another type passes on to the caller.
 */
#include "hxf/base/Outcome.h"

namespace hxf {

Outcome outcomeOf(const std::function<void()>& operation) {
    try {
        operation();
        return Outcome::done();
    } catch (const Refused& refused) {
        return Outcome::refused(refused.what());
    } catch (const Stopped&) {
        return Outcome::stopped();
    } catch (const sys::Error& error) {
        return Outcome::failed(error);
    }
}

}  // namespace hxf
