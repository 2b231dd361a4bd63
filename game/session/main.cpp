// Entry of the door program; filled in with the start-up.
int main() { return 0; }
