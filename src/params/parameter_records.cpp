/*
 * Holds the program-wide records as function-local statics: each is created on the first call of
 * its function, and later calls return the same object, so a change reaches every user.
 */
#include "params/parameter_records.h"

namespace ignova {

MotorDataRecord& MotorData() {
  static MotorDataRecord record;
  return record;
}

MotorGeometryRecord& MotorGeometry() {
  static MotorGeometryRecord record;
  return record;
}

AcquisitionChannelsRecord& AcquisitionChannels() {
  static AcquisitionChannelsRecord record;
  return record;
}

MessParameterRecord& MessParameter() {
  static MessParameterRecord record;
  return record;
}

BerechnungsParameterRecord& BerechnungsParameter() {
  static BerechnungsParameterRecord record;
  return record;
}

}  // namespace ignova
