// Entry of the bulletin creator; filled in with the run.
int main() { return 0; }
