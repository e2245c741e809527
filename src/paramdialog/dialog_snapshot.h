// What the parameter dialog holds when OK is pressed, as plain values: the texts of its boxes, the list
// indices of its combo boxes, the values of its check boxes (0, 1 or 2 for grey) and the rows of its
// tables. The checks and the store work on this copy, so they run without a window; the dialog fills it
// from its controls and takes the repaired scale factors back.
#pragma once

#include "params/variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ignova {

// A row of the channel table (fields named by their text ids).
struct ChannelRow {
  Variant inputChannel;        // "60002"
  double ignitionOffset = 0;   // "60003"
  double pistonOffset = 0;     // "60004"
  std::string unit;            // "60005"
  double scaleOffset = 0;      // "60006"
  double scaleFactor = 1;      // "60007"
  std::string name;            // "60008"
  double moduleGain = 1;       // "60009"
  double moduleType = 0;       // "60010"
  Variant color;               // "60011"
  double cardOffset = 0;       // "60012"
  double crankOffset = 0;      // "60013"
  double cylinderOfChannel = 0;  // "60014", -1 for none
};

// A row of the engine geometry table (lengths in mm).
struct GeometryRow {
  double bore = 0;               // "10508"
  double stroke = 0;             // "10502"
  double conRodLength = 0;       // "10503"
  double compression = 0;        // "10504"; the clearance volume [dm³] for a pump in customer project mode
  double polytropicExponent = 0; // "10505"
  double pistonRodDiameter = 0;  // "61041"
};

// A row of the acquisition software's channel table.
struct AcqChannelRow {
  std::string name;   // "61064"
  double type = 0;    // "61066"
};

// A row of the injection timing table.
struct SoiRow {
  double channel = 0;  // "60015"
  double use = 0;      // "60016"
  double limit = 0;    // "60017"
};

struct ParamDialogSnapshot {
  // State of the dialog itself.
  bool analyzeMode = false;            // the parameters of a stored data file are shown
  int16_t openedCdmPerCycle = 0;       // MessParameter.CdmPerCycle when the dialog was filled
  int16_t openedResolutionIndex = 0;   // MessParameter.ResolutionIndex when the dialog was filled
  std::optional<Variant> lossAngle;    // the copy taken when filled; none keeps the record's

  // Measurement page.
  int engineType = 0;                  // CboMotortyp: 0 four-stroke, 1 two-stroke, 2 pump, -1 none
  std::string windowStart;             // txtFensterStart
  std::string windowEnd;               // txtFensterende
  std::string manDriftPos;             // txtManDriftPos
  std::string cdmCount;                // txtCDMCount
  std::string resolution;              // text of the selected Resolution entry, empty when none
  std::string scopeBuffer;             // txtScopBuffer
  std::string preCycles;               // txtPreCycles
  std::string triggerOffset;           // txtTriggerOffset
  std::string postTriggerOffset;       // txtPostTriggerOffset
  int trgPulsPerRevolution = 1;        // chkTrgPulsType(0)
  int cdmBothEdges = 0;                // chkCDMBothEdges
  bool cdmBothEdgesVisible = false;
  bool cdmBothEdgesEnabled = false;
  int tachyxSensor = -1;               // TachyxCombo list index
  std::string tachyxSensorText;        // TachyxCombo selected text
  int simulation = 0;                  // chkSimulation
  std::string simulationFile;          // txtSimulationsFile
  int overwriteMessParameter = 0;      // chkOverWriteMessParameter
  int overwriteMotorData = 0;          // chkOverWriteMotorData
  int zeroPointCorrection = 0;         // chkNullpunktkorrektur
  std::string refPoint1;               // txtTKP1
  std::string refPoint2;               // txtTKP2
  std::string acqChannelCount;         // txtAcquilonChNr

  // Engine.
  std::string designation;             // txtMotorBezeichnung
  std::string cylinderCount;           // txtZylinderAnzahl
  std::string additionalChannels;      // txtZusatzkanäle
  std::string referenceCylinder;       // text of cboRefernzzylinder

  // Calculation page.
  int heatRelease = 0;                 // chkEnergieumsatzpunkte
  int knock = 0;                       // ChkKlopferkennung
  int statistics = 0;                  // chkStatistik
  int derivative = 0;                  // chkDiff
  int xmep = 0;                        // chkCalcxMEPs
  int maxPressureRise = 0;             // ChkMaximalerAnstieg
  std::string knockSpeed1;             // txtOffsetDrehzahl1
  std::string knockSpeed2;             // txtOffsetDrehzahl2
  std::string knockCorr1;              // txtOffsetWertDrehzahl1
  std::string knockCorr2;              // txtOffsetWertDrehzahl2
  std::string windowWidthRef;          // txtFensterbreiteRP
  std::string windowWidthKnock;        // txtFensterbreiteKP
  std::string burnPointPercent;        // txtProzentEU
  std::string misfireThreshold;        // txtAussetzerSchwelle
  int torqueUnit = 0;                  // TQ_Unit
  int tiUnit = 0;                      // TI_Unit
  std::string heatReleaseStart;        // txtTHXStart
  std::string heatReleaseEnd;          // txtTHXEnde
  std::string timeResolution;          // txtTAufloesung
  std::string filterOrderLP;           // txtKEFOTP
  std::string filterOrderHP;           // txtKEFOHP
  std::string noiseThreshold;          // txtSchwelleGrundrauschen
  std::string knockThreshold;          // txtSchwelleKE
  std::string hrFilterOrder;           // txtHR_FilterOrder
  int mediumType = 0;                  // cmbMediumType
  std::string khmaxLimit;              // txtKHMAXLimit
  std::string exaveLimit;              // txtEXAveLimit
  int zeroCorrType = 0;                // cmbZeroCorrType
  std::string zeroCorrFilter;          // txtZeroCorrFilter
  std::string zeroCorrPos;             // txtZeroCorrPos
  std::string zeroCorrValue;           // txtZeroCorrValue
  int zeroCorrChannel = 0;             // cmbZeroCorrChannel

  // Tables, in the order they show.
  std::vector<ChannelRow> channels;
  std::vector<GeometryRow> geometry;
  std::vector<AcqChannelRow> acqChannels;
  std::vector<SoiRow> soi;
};

}  // namespace ignova
