-- Lets one statement refuse itself: an upsert checks that every row it was given was written,
-- so a row held by another workspace fails the whole statement instead of being skipped.
CREATE FUNCTION sovaliko_expect_rows(actual bigint, expected bigint) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF actual <> expected THEN
    RAISE EXCEPTION 'row belongs to another workspace' USING ERRCODE = '42501',
      DETAIL = 'Every row must belong to the workspace of the session.';
  END IF;
  RETURN true;
END;
$$;
