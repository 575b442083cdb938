int vmxMeshPlaceholder() { return 0; }
