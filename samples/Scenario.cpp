/*
 * Joins the scenarios of the areas into one list, area after area in the order of the calls below,
 * and keeps each area's own order.
 */
#include "samples/Scenario.h"

namespace quendal::samples {

Scenarios AllScenarios() {
  Scenarios all;
  const auto add = [&](const Scenarios& area) { all.insert(all.end(), area.begin(), area.end()); };

  add(AndroidToIosScenarios());

  add(IosToAndroidScenarios());

  add(TransferScenarios());

  add(ICloudScenarios());

  add(MergeIntoIosScenarios());

  add(MergeIntoAndroidScenarios());

  add(OlderAndroidToIosScenarios());

  add(OlderIosToAndroidScenarios());

  add(LineScenarios());

  add(SmsScenarios());

  return all;
}

}  // namespace quendal::samples
