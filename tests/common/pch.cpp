// Carries the precompiled GoogleTest header that every test file of the suite reuses.
