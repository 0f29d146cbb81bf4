/*
 * One settings object per process, built on the first call.
 */
#include "soft_switches.h"

TSoftHostSettings& SoftHost() {
    static TSoftHostSettings settings;
    return settings;
}
