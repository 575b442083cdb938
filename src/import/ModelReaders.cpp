#include "import/ModelReaders.h"

#include "import/jt/JtModelReader.h"

void ModelReaders::Register() { JtModelSource::SetDefault(new JtModelReader()); }
